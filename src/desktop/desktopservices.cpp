/*
 * Hands the core three callbacks built on Qt: a plain message box, one with expandable details,
 * and a browser launcher. Both boxes run modally, so the caller continues only after the user has
 * closed them.
 */
#include "desktopservices.h"

#include "platform/messagebox.h"
#include "platform/urlopener.h"

#include <QDesktopServices>
#include <QMessageBox>

namespace DesktopServices {
namespace {

void showBox(const QString &text, MessageBox::Icon icon) {
    // Only Critical gets a picture; each other icon value shows a plain box.
    QMessageBox box(icon == MessageBox::Icon::Critical ? QMessageBox::Critical
                                                       : QMessageBox::NoIcon,
                    MessageBox::title(), text, QMessageBox::Ok);
    box.exec();
}

// The list under the text is shown on request ("詳細を表示..."), as long as it is.
void showDetailedBox(const QString &text, const QString &details) {
    QMessageBox box(QMessageBox::NoIcon, MessageBox::title(), text, QMessageBox::Ok);
    box.setDetailedText(details);
    box.exec();
}

} // namespace

void install() {
    MessageBox::installPresenter(showBox);
    MessageBox::installDetailedPresenter(showDetailedBox);
    // openUrl's result goes back to the caller.
    UrlOpener::installSystemBrowser([](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

} // namespace DesktopServices
