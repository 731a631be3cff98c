// The floor of start-up for a bar drawn with Qt Widgets on this machine: exec to a mapped,
// frameless window of the bar's size and nothing else. bench/measure.py runs it beside the
// program (the subject qt-floor), so that a start-up figure can be read against what Qt itself
// costs at that moment on a machine whose speed changes.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget bar(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    bar.setWindowTitle(QStringLiteral("qtfloor"));
    bar.setGeometry(0, 0, 1920, 15);
    bar.show();
    return QApplication::exec();
}
