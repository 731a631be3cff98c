/*
 * Registers two callbacks: a message box with a lone OK button, and a browser call that passes on
 * openUrl()'s result.
 */
#include "desktopservices.h"

#include "platform/messagebox.h"
#include "platform/urlopener.h"

#include <QDesktopServices>
#include <QMessageBox>

namespace DesktopServices {
namespace {

void showBox(const QString &text, MessageBox::Icon icon) {
    QMessageBox box(icon == MessageBox::Icon::Critical ? QMessageBox::Critical
                                                       : QMessageBox::NoIcon,
                    MessageBox::title(), text, QMessageBox::Ok);
    // exec() runs a nested event loop, so other events are still handled until the box closes.
    box.exec();
}

} // namespace

void install() {
    MessageBox::installPresenter(showBox);
    UrlOpener::installSystemBrowser([](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

} // namespace DesktopServices
