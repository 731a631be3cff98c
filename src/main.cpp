#include "form1.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    // The bar repaints a strip a hundred times a second; shared-memory images make the X
    // connection wait for a completion event on every frame, which costs far more than copying
    // the strip over the socket.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    Form1 form(QStringLiteral(MORIWA_BASE_URL));
    if (!form.Load())
        return 0;
    form.show();
    return app.exec();
}
