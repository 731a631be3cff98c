/*
 * Reads and writes the settings dialog's size as one line of text in a side file, treating
 * anything unusable as no size at all.
 */
#include "dialogsize.h"

#include "platform/programfolder.h"
#include "platform/sidefile.h"

#include <QList>

namespace {

const QString Key = QStringLiteral("SettingsDialog=");

QString path() {
    return ProgramFolder::filePath(DialogSize::FileName);
}

// One side in twips, from 1 to MaxTwips; blanks around the number are allowed, while "0", "-5" or
// an empty text give nothing.
std::optional<int> side(QStringView text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0 || value > DialogSize::MaxTwips)
        return std::nullopt;
    return value;
}

} // namespace

namespace DialogSize {

std::optional<QSize> read() {
    const SideFile::Read file = SideFile::read(path(), MaxFileSize);
    if (!file.present || !file.error.isEmpty())
        return std::nullopt;
    const QString text = QString::fromUtf8(file.bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        // Other lines are skipped, but the first line with the key decides: if its value is bad,
        // later ones are not tried. "SettingsDialog=6000,4500" gives 6000 by 4500.
        if (!line.startsWith(Key))
            continue;
        const QList<QStringView> sides = line.mid(Key.size()).split(u',');
        if (sides.size() != 2)
            return std::nullopt;
        const std::optional<int> width = side(sides[0]);
        const std::optional<int> height = side(sides[1]);
        if (!width || !height)
            return std::nullopt;
        return QSize(*width, *height);
    }
    return std::nullopt;
}

bool save(QSize twips, QString *error) {
    // Trimming in read() takes off the carriage return that splitting at the newline leaves.
    const QString line = Key + QStringLiteral("%1,%2\r\n").arg(twips.width()).arg(twips.height());
    return SideFile::save(path(), line.toUtf8(), error);
}

} // namespace DialogSize
