// Reads a settings file of a given size the way start-up does and prints the time it took and
// the peak resident memory. The file repeats the sixteen lines a user's file holds, so that a
// reader that splits it into lines pays for every one of them.
// Usage: bench_settingsfile <MiB>
#include "peakrss.h"
#include "settings/settingsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Takes every value, as a window with room for anything would.
class AcceptingTarget : public SettingsTarget {
public:
    bool setWindowLeft(float) override { return true; }
    bool setWindowTop(float) override { return true; }
    bool setWindowWidth(float) override { return true; }
    bool setWindowHeight(float) override { return true; }
    bool setScrollTop(float) override { return true; }
    bool setListHeight(float) override { return true; }
    bool setScrollFontColor(qint32) override { return true; }
    bool setScrollBackColor(qint32) override { return true; }
    void setListOpen() override {}
    void runTopMode() override {}
    void runNormalMode() override {}
    void placeHandles() override {}
};

bool writeFile(const QString &path, qint64 mebibytes) {
    const QByteArray block = SettingsFile::format(Settings(), WindowState()).toUtf8();
    QByteArray piece;
    while (piece.size() < 1024 * 1024)
        piece += block;
    piece.truncate(1024 * 1024);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 i = 0; i < mebibytes; ++i) {
        if (file.write(piece) != piece.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const qint64 mebibytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moriwa.ini"));
    if (!writeFile(path, mebibytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const long before = peakRssKiB();
    Settings settings;
    AcceptingTarget target;
    QElapsedTimer timer;
    timer.start();
    FileRead(path, settings, target);
    const qint64 elapsed = timer.elapsed();
    std::printf("file: %lld MiB\nread: %lld ms\npeak resident before the read: %ld KiB\n"
                "peak resident after the read: %ld KiB\n",
                static_cast<long long>(mebibytes), static_cast<long long>(elapsed), before,
                peakRssKiB());
    return 0;
}
