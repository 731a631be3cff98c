#include "commandline.h"
#include "form1.h"
#include "platformchoice.h"
#include "processtuning.h"
#include "systemproxy.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    if (const auto status = CommandLine::run(argc, argv))
        return *status;
    ProcessTuning::apply();
    PlatformChoice::apply(argc, argv);
    QApplication app(argc, argv);
    SystemProxy::follow();
    Form1 form(QStringLiteral(MORIWA_BASE_URL));
    if (!form.Load())
        return 0;
    form.show();
    return app.exec();
}
