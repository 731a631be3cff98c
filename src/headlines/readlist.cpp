#include "readlist.h"

#include "platform/programfolder.h"
#include "text/textcodec.h"

#include <QFile>

namespace ReadList {
namespace {

const QString Extension = QStringLiteral(".dat");
constexpr qsizetype MaxNameLength = 255; // of a whole file name, on Windows and Linux alike

bool hasForbiddenCharacter(const QString &name) {
    constexpr QStringView forbidden = u"<>:\"/\\|?*";
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            return true;
    }
    return false;
}

// Windows opens a device, not a file, for these names with any extension ("CON.dat").
bool isDeviceName(const QString &name) {
    static const QStringList devices = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),    QStringLiteral("AUX"),
        QStringLiteral("NUL"),  QStringLiteral("COM1"),   QStringLiteral("COM2"),
        QStringLiteral("COM3"), QStringLiteral("COM4"),   QStringLiteral("COM5"),
        QStringLiteral("COM6"), QStringLiteral("COM7"),   QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"),   QStringLiteral("LPT2"),
        QStringLiteral("LPT3"), QStringLiteral("LPT4"),   QStringLiteral("LPT5"),
        QStringLiteral("LPT6"), QStringLiteral("LPT7"),   QStringLiteral("LPT8"),
        QStringLiteral("LPT9"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    QStringView stem = QStringView(name).left(name.indexOf(u'.'));
    while (stem.endsWith(u' '))
        stem.chop(1);
    // Windows also takes the superscript digits ¹ ² ³ as device numbers.
    QString normal = stem.toString();
    normal.replace(u'¹', u'1').replace(u'²', u'2').replace(u'³', u'3');
    return devices.contains(normal, Qt::CaseInsensitive);
}

bool isWindowsFileName(const QString &name) {
    return !name.isEmpty() && name.size() + Extension.size() <= MaxNameLength &&
           !name.contains(u"..") && !hasForbiddenCharacter(name) && !isDeviceName(name);
}

bool isPosixFileName(const QString &name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0)) && QFile::encodeName(name + Extension).size() <= MaxNameLength;
}

} // namespace

FileNameRules runningSystemRules() {
#ifdef Q_OS_WIN
    return FileNameRules::Windows;
#else
    return FileNameRules::Posix;
#endif
}

bool isPlainFileName(const QString &name, FileNameRules rules) {
    return rules == FileNameRules::Windows ? isWindowsFileName(name) : isPosixFileName(name);
}

std::optional<QString> pathFor(const QString &category) {
    if (!isPlainFileName(category))
        return std::nullopt;
    return ProgramFolder::filePath(category + Extension);
}

QString header(const QString &category) {
    return QStringLiteral("【既読 ") + category + u'】';
}

QByteArray format(const QString &category, const QStringList &titles) {
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = header(category) + lineEnd;
    for (const QString &title : titles)
        text += title + lineEnd;
    return TextCodec::encode(text);
}

std::optional<QString> readText(const QString &path) {
    if (!ProgramFolder::fileIsPresent(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return std::nullopt;
    // Read by the size the file claims, then on in chunks in case it grew or claimed nothing.
    QByteArray bytes;
    qint64 chunk = file.size() + 1;
    while (bytes.size() <= MaxFileSize) {
        const QByteArray more = file.read(qMin(chunk, MaxFileSize + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
        chunk = 64 * 1024;
    }
    if (bytes.size() > MaxFileSize || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return TextCodec::decode(bytes);
}

} // namespace ReadList
