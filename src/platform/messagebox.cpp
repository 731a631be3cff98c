#include "messagebox.h"

#include <QMessageBox>

namespace MessageBox {
namespace {

Handler &handler() {
    static Handler value;
    return value;
}

} // namespace

QString title() {
    return QStringLiteral("Moriwa");
}

void setHandler(Handler h) {
    handler() = std::move(h);
}

void show(const QString &text, Icon icon) {
    if (handler()) {
        handler()(text, icon);
        return;
    }
    QMessageBox box(icon == Icon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon, title(),
                    text, QMessageBox::Ok);
    box.exec();
}

} // namespace MessageBox
