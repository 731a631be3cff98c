#include "form1.h"
#include "processexit.h"
#include "processtuning.h"
#include "terminationsignals.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    ProcessTuning::apply();
    QApplication app(argc, argv);
    int status = 0;
    {
        Form1 form(QStringLiteral(MORIWA_BASE_URL));
        if (!form.Load())
            return 0;
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::terminationRequested, &form,
                         &Form1::mnEnd_Click, Qt::SingleShotConnection);
        form.show();
        status = app.exec();
    }
    ProcessExit::now(status);
}
