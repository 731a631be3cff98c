#include "readlist.h"

#include "platform/atomicfile.h"
#include "platform/programfolder.h"
#include "text/textcodec.h"
#include "text/textlines.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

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
    // Without a dot indexOf gives -1, and left(-1) keeps the whole name. "con .x" is cut to "con "
    // and then to "con", which matches whatever its case.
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

namespace {

constexpr qsizetype HashDigits = 16;

// The end of a cut name: "~" and the hash's digits.
bool endsLikeACut(const QString &name) {
    static const QRegularExpression cut(QStringLiteral("~[0-9a-f]{%1}$").arg(HashDigits));
    return cut.match(name).hasMatch();
}

// "%" is escaped under both rules, so that in an escaped name it can only start a code: "a/b%"
// becomes "a%2Fb%25".
bool isOffending(QChar c, FileNameRules rules) {
    if (c == u'%' || c == u'/' || c == QChar(0))
        return true;
    return rules == FileNameRules::Windows &&
           (c.category() == QChar::Other_Control || QStringView(u"<>:\"\\|?*").contains(c));
}

QString percentEncoded(QStringView text) {
    QString encoded;
    // The cast to uchar matters where char is signed: a UTF-8 byte such as 0xE3 would otherwise be
    // a negative number. Padding gives a tab "%09", not "%9".
    for (const char byte : text.toUtf8())
        encoded += u'%' + QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0');
    return encoded;
}

QString escaped(const QString &name, FileNameRules rules) {
    if (name.isEmpty())
        return QStringLiteral("%");
    // "." and ".." name folders; Windows also refuses ".." anywhere in a name.
    const bool dots = name == u"." || name == u".." || name.contains(u"..");
    QString out;
    for (const QChar c : name)
        out += isOffending(c, rules) || (dots && c == u'.') ? percentEncoded(QStringView(&c, 1))
                                                            : QString(c);
    if (rules == FileNameRules::Windows && isDeviceName(out))
        out = percentEncoded(out.left(1)) + out.mid(1);
    // Only a cut name ends with "~" and the hash: this one's "~" is escaped.
    if (endsLikeACut(name))
        out.replace(out.size() - HashDigits - 1, 1, QStringLiteral("%7E"));
    return out;
}

// Windows counts UTF-16 units, Posix encoded bytes. With ".dat", 90 kana are 94 units and fit on
// Windows, but are 274 bytes in UTF-8 and do not fit on Posix.
bool fits(const QString &name, FileNameRules rules) {
    return rules == FileNameRules::Windows
               ? name.size() + Extension.size() <= MaxNameLength
               : QFile::encodeName(name + Extension).size() <= MaxNameLength;
}

// Cut before the end no longer fits, never inside a %XX or a surrogate pair.
QString shortened(const QString &name, const QString &category, FileNameRules rules) {
    const QString tail =
        u'~' +
        QString::fromLatin1(QCryptographicHash::hash(category.toUtf8(), QCryptographicHash::Sha1)
                                .toHex()
                                .left(HashDigits));
    qsizetype keep = name.size();
    // Every "%" of an escaped name starts a %XX.
    const auto cutsBadly = [&name](qsizetype at) {
        return at < name.size() &&
               (name[at].isLowSurrogate() || (at >= 1 && name[at - 1] == u'%') ||
                (at >= 2 && name[at - 2] == u'%'));
    };
    while (keep > 0 && (!fits(name.left(keep) + tail, rules) || cutsBadly(keep)))
        --keep;
    return name.left(keep) + tail;
}

} // namespace

bool keepsItsName(const QString &category, FileNameRules rules) {
    return isPlainFileName(category, rules) && !category.contains(u'%') && !endsLikeACut(category);
}

QString fileNameFor(const QString &category, FileNameRules rules) {
    if (keepsItsName(category, rules))
        return category + Extension;
    const QString name = escaped(category, rules);
    return (fits(name, rules) ? name : shortened(name, category, rules)) + Extension;
}

QString pathFor(const QString &category) {
    return ProgramFolder::filePath(fileNameFor(category));
}

bool belongsTo(const QString &category, QStringView firstLine) {
    return keepsItsName(category) || firstLine == header(category);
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
    // A file that claims no size is first asked for one byte, then for 64 KiB at a time. The total
    // stops at MaxFileSize + 1, where the one extra byte is what shows the file to be too large.
    qint64 chunk = file.size() + 1;
    while (bytes.size() <= MaxFileSize) {
        const QByteArray more = file.read(qMin(chunk, MaxFileSize + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
        chunk = 64 * 1024;
    }
    // An empty read ends the loop at the end of the file and on an error alike; only error() tells
    // them apart.
    if (bytes.size() > MaxFileSize || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return TextCodec::decode(bytes);
}

namespace {

QStringView firstLine(const QString &text) {
    const QList<QStringView> lines = TextLines::views(text);
    return lines.isEmpty() ? QStringView() : lines.first();
}

} // namespace

std::optional<QString> readFor(const QString &category) {
    const QString path = pathFor(category);
    std::optional<QString> text = readText(path);
    if (text || keepsItsName(category) || !isPlainFileName(category))
        return text;
    const QString earlier = ProgramFolder::filePath(category + Extension);
    text = readText(earlier);
    // The earlier file may be the derived one of the category that escapes to this name.
    if (!text || firstLine(*text) != header(category))
        return std::nullopt;
    if (AtomicFile::copy(earlier, path))
        QFile::remove(earlier);
    return text;
}

namespace {

// The titles of a category's file, without its header; empty when it has no file.
QStringList titlesOf(const QString &path) {
    const std::optional<QString> text = readText(path);
    if (!text)
        return {};
    QStringList lines = TextLines::split(*text);
    if (!lines.isEmpty())
        lines.removeFirst();
    // Blank lines hold no title, and rename would write them back as if they did.
    lines.removeAll(QString());
    return lines;
}

} // namespace

bool rename(const QString &from, const QString &to, QString *error) {
    // Every name has a file (names that are no plain file name have a derived one).
    const QString source = pathFor(from);
    const QString target = pathFor(to);
    if (from == to)
        return true;
    readFor(from); // a file under the name an earlier version gave it is carried over first
    if (!ProgramFolder::fileIsPresent(source))
        return true;
    QStringList titles = titlesOf(target);
    QSet<QString> listed(titles.cbegin(), titles.cend());
    for (const QString &title : titlesOf(source)) {
        if (!listed.contains(title)) {
            listed.insert(title);
            titles.append(title);
        }
    }
    if (!ProgramFolder::prepareForWriting(error) ||
        !AtomicFile::write(target, format(to, titles), error))
        return false;
    if (!QFile::remove(source)) {
        if (error)
            *error = QStringLiteral("%1: cannot be removed").arg(source);
        return false;
    }
    return true;
}

} // namespace ReadList
