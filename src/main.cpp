/*
 * Answers a command-line run with its own exit status, or else prepares the process, loads and
 * shows the form and runs the event loop.
 */
#include "app/commandline.h"
#include "app/form1.h"
#include "app/sessionend.h"
#include "net/systemproxy.h"
#include "platform/platformchoice.h"
#include "platform/processexit.h"
#include "platform/processtuning.h"
#include "platform/qttranslations.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    ProcessTuning::keepRunningAtFileSizeLimit();
    if (const auto status = CommandLine::run(argc, argv, QStringLiteral(MORIWA_BASE_URL)))
        return *status;
    ProcessTuning::apply();
    // Must precede QApplication, whose constructor loads the platform plugin.
    PlatformChoice::apply(argc, argv);
    QApplication app(argc, argv);
    SystemProxy::follow();
    QtTranslations::install();
    int status = 0;
    {
        // The block destroys sessionEnd and then form before the process exits, while app still
        // exists.
        Form1 form(QStringLiteral(MORIWA_BASE_URL));
        if (!form.Load())
            return 0;
        SessionEnd sessionEnd(form);
        form.show();
        status = app.exec();
        if (status == 0)
            status = sessionEnd.status();
    }
    ProcessExit::now(status);
}
