#include "settingsfile.h"

#include "platform/atomicfile.h"
#include "settings/settingvalues.h"
#include "text/conversions.h"
#include "text/textcodec.h"
#include "text/textlines.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>

namespace SettingsFile {
namespace {

using Apply = std::function<bool(const QString &value, Settings &, SettingsTarget &)>;

// One known name and what its value does; apply returns false when the value is refused, which
// sets the line aside.
struct Key {
    QStringView name;
    Apply apply;
};

Apply single(bool (SettingsTarget::*setter)(float)) {
    return [setter](const QString &value, Settings &, SettingsTarget &target) {
        const auto number = Convert::toSingle(value);
        // The && keeps the setter from being called at all when the text is no number, so the
        // window keeps its earlier value; colour works alike.
        return number && (target.*setter)(*number);
    };
}

Apply colour(bool (SettingsTarget::*setter)(qint32)) {
    return [setter](const QString &value, Settings &, SettingsTarget &target) {
        const auto number = Convert::toInt32(value);
        return number && (target.*setter)(*number);
    };
}

// A text its user cannot take is refused like a bad number, so that the default stands and the
// line is told and kept aside instead of being written back as it was.
Apply text(QString Settings::*field) {
    return [field](const QString &value, Settings &settings, SettingsTarget &) {
        if (!SettingValues::takes(field, value))
            return false;
        settings.*field = value;
        return true;
    };
}

const std::array<Key, 16> &keys() {
    static const std::array<Key, 16> table{{
        {u"WindowLeft", single(&SettingsTarget::setWindowLeft)},
        {u"WindowTop", single(&SettingsTarget::setWindowTop)},
        {u"WindowWidth", single(&SettingsTarget::setWindowWidth)},
        {u"WindowHeight", single(&SettingsTarget::setWindowHeight)},
        {u"ScrollTop", single(&SettingsTarget::setScrollTop)},
        {u"ScrollFontColor", colour(&SettingsTarget::setScrollFontColor)},
        {u"ScrollBackColor", colour(&SettingsTarget::setScrollBackColor)},
        {u"ScrollSpeed", text(&Settings::ScrollSpeed)},
        {u"ScrollWidth", text(&Settings::ScrollWidth)},
        {u"ListHeight", single(&SettingsTarget::setListHeight)},
        // A truth value as the program writes it; any other leaves the list closed, refused.
        {u"OpenFlag",
         [](const QString &value, Settings &, SettingsTarget &target) {
             if (value == u"True")
                 target.setListOpen();
             return value == u"True" || value == u"False";
         }},
        {u"TimeFlag", text(&Settings::TimeFlag)},
        {u"Time", text(&Settings::Time)},
        {u"NodesOpen", text(&Settings::NodesOpen)},
        {u"View",
         [](const QString &value, Settings &, SettingsTarget &target) {
             if (value == u"Top")
                 target.runTopMode();
             else
                 target.runNormalMode();
             return true;
         }},
        {u"Font", text(&Settings::Font)},
    }};
    return table;
}

// The options after the sixteen lines, with their field.
const std::array<std::pair<QStringView, QString Settings::*>, 8> &options() {
    static const std::array<std::pair<QStringView, QString Settings::*>, 8> table{{
        {u"PauseOnHover", &Settings::PauseOnHover},
        {u"WheelSpeed", &Settings::WheelSpeed},
        {u"SmoothScroll", &Settings::SmoothScroll},
        {u"Opacity", &Settings::Opacity},
        {u"Dock", &Settings::Dock},
        {u"DockScreen", &Settings::DockScreen},
        {u"DockFullScreenHide", &Settings::DockFullScreenHide},
        {u"DoNotDisturb", &Settings::DoNotDisturb},
    }};
    return table;
}

// Bounds what a reason quotes of a line, which may be of any length.
QString quoted(QStringView text) {
    constexpr qsizetype Shown = 60;
    QString shown = u'"' + text.left(Shown).toString();
    // A text of 61 characters shows its first 60 and "…"; one of exactly 60 is quoted whole.
    if (text.size() > Shown)
        shown += u'…';
    return shown + u'"';
}

// The options read as the six texts are: stored when their users can take them.
const std::array<Key, 8> &optionKeys() {
    static const std::array<Key, 8> table = [] {
        std::array<Key, 8> keys;
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = {options()[i].first, text(options()[i].second)};
        return keys;
    }();
    return table;
}

template <std::size_t N> const Key *find(const std::array<Key, N> &table, QStringView name) {
    const auto found = std::find_if(table.cbegin(), table.cend(),
                                    [name](const Key &key) { return name == key.name; });
    return found == table.cend() ? nullptr : &*found;
}

// The key of the sixteen lines or of an option with that name, or nullptr.
const Key *knownKey(QStringView name) {
    const Key *key = find(keys(), name);
    return key ? key : find(optionKeys(), name);
}

struct LineOutcome {
    QString refused; // why a line of a known key cannot be used
    bool unknown = false;
};

// What became of one line; an empty line is skipped.
LineOutcome applyLine(QStringView line, Settings &settings, SettingsTarget &target) {
    if (line.isEmpty())
        return {};
    if (line.contains(QChar(0)))
        return {QStringLiteral("a NUL character in %1").arg(quoted(line))};
    const QStringList parts = line.toString().split(u'=');
    const Key *key = knownKey(parts[0]);
    if (!key)
        return {{}, true};
    if (parts.size() < 2)
        return {QStringLiteral("%1 has no \"=\"").arg(quoted(line))};
    if (!key->apply(parts[1], settings, target))
        return {QStringLiteral("%1 cannot take the value %2").arg(parts[0], quoted(parts[1]))};
    if (parts.size() > 2)
        return {QStringLiteral("%1 takes only the text up to a second \"=\": %2")
                    .arg(parts[0], quoted(line))};
    return {};
}

void note(QList<SetAside> &listed, qsizetype &count, qsizetype lineNumber, const QString &why) {
    if (++count <= MaxListedLines)
        listed.append({lineNumber, why});
}

} // namespace

Applied apply(const QString &text, Settings &settings, SettingsTarget &target) {
    Applied applied;
    const QList<QStringView> lines = TextLines::views(text, TextLines::LoneLineFeed::EndsLine);
    settings.UnknownLines.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LineOutcome outcome = applyLine(lines[i], settings, target);
        if (outcome.unknown) {
            settings.UnknownLines.append(lines[i].toString());
            note(applied.unknown, applied.unknownCount, i + 1, quoted(lines[i]));
        } else if (!outcome.refused.isEmpty()) {
            note(applied.setAside, applied.setAsideCount, i + 1, outcome.refused);
        }
    }
    target.placeHandles();
    return applied;
}

QString backupPath(const QString &path) {
    return path + QStringLiteral(".bak");
}

QString format(const Settings &s, const WindowState &w) {
    using Convert::formatSingle;
    const std::array<std::pair<QStringView, QString>, 16> lines{{
        {u"WindowLeft", formatSingle(w.left)},
        {u"WindowTop", formatSingle(w.top)},
        {u"WindowWidth", formatSingle(w.width)},
        {u"WindowHeight", formatSingle(w.height)},
        {u"ScrollTop", formatSingle(w.scrollTop)},
        {u"ScrollFontColor", QString::number(w.scrollFontColor)},
        {u"ScrollBackColor", QString::number(w.scrollBackColor)},
        {u"ScrollSpeed", s.ScrollSpeed},
        {u"ScrollWidth", s.ScrollWidth},
        {u"ListHeight", formatSingle(w.listHeight)},
        {u"OpenFlag", Convert::formatTruth(w.listOpen)},
        {u"TimeFlag", s.TimeFlag},
        {u"Time", s.Time},
        {u"NodesOpen", s.NodesOpen},
        {u"View", w.topMode ? QStringLiteral("Top") : QStringLiteral("Normal")},
        {u"Font", s.Font},
    }};
    QString text;
    const auto addLine = [&text](QStringView key, const QString &value) {
        text += key;
        text += u'=';
        text += value;
        text += QLatin1StringView("\r\n");
    };
    for (const auto &[key, value] : lines)
        addLine(key, value);
    static const Settings defaults;
    for (const auto &[key, field] : options()) {
        if (s.*field != defaults.*field)
            addLine(key, s.*field);
    }
    for (const QString &line : s.UnknownLines)
        text += line + QLatin1StringView("\r\n");
    return text;
}

QString saveFailedMessage(const QString &error) {
    return QStringLiteral("設定ファイルを保存できませんでした。\r\n") + error;
}

QString folderInPlaceReason(const QString &path) {
    return QStringLiteral("%1 はフォルダです。既定の設定で続けます。")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace SettingsFile

namespace {

// At most one byte past the limit, so that a file of any size costs no more than that.
std::optional<QByteArray> readBounded(QFile &file) {
    // The extra byte tells a full file from a larger one: 1048576 bytes are returned, while
    // 1048577 give nullopt.
    QByteArray bytes = file.read(SettingsFile::MaxFileSize + 1);
    if (bytes.size() > SettingsFile::MaxFileSize)
        return std::nullopt;
    return bytes;
}

// bytes is null when the file was too large to read; it is then copied from its path. Otherwise
// the raw bytes already read are written, not the decoded text, so nothing is lost to the
// decoding.
void keepBackup(const QString &path, const QByteArray *bytes, SettingsReading &reading) {
    const QString backup = SettingsFile::backupPath(path);
    QString error;
    const bool kept =
        bytes ? AtomicFile::write(backup, *bytes, &error) : AtomicFile::copy(path, backup, &error);
    if (kept)
        reading.backup = backup;
    else
        reading.backupError = error;
}

} // namespace

QString SettingsReading::notes(const QString &path) const {
    QString text;
    const auto note = [&](const QString &what) {
        text += QStringLiteral("moriwa: %1: %2\n").arg(path, what);
    };
    for (const SettingsFile::SetAside &line : applied.unknown)
        note(QStringLiteral("line %1 is not a setting of this version, kept as it is: %2")
                 .arg(line.lineNumber)
                 .arg(line.reason));
    if (applied.unknownCount > applied.unknown.size())
        note(QStringLiteral("%1 more lines that are not settings of this version, kept as they are")
                 .arg(applied.unknownCount - applied.unknown.size()));
    if (!setAnythingAside())
        return text;
    if (tooLarge)
        note(QStringLiteral("larger than %1 bytes, not read; every setting is at its default")
                 .arg(SettingsFile::MaxFileSize));
    for (const SettingsFile::SetAside &line : applied.setAside)
        note(QStringLiteral("line %1 not used: %2").arg(line.lineNumber).arg(line.reason));
    if (applied.setAsideCount > applied.setAside.size())
        note(QStringLiteral("%1 more lines not used")
                 .arg(applied.setAsideCount - applied.setAside.size()));
    if (!backup.isEmpty())
        note(QStringLiteral("the file as it was is kept in %1").arg(backup));
    else
        note(QStringLiteral("no copy of the file could be kept (%1); the next save replaces it")
                 .arg(backupError));
    return text;
}

SettingsReading FileRead(const QString &path, Settings &settings, SettingsTarget &target) {
    SettingsReading reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return reading;
    const std::optional<QByteArray> bytes = readBounded(file);
    file.close();
    // A file too large to read counts as an empty one: every default, the handles placed.
    reading.tooLarge = !bytes;
    reading.applied =
        SettingsFile::apply(bytes ? TextCodec::decode(*bytes) : QString(), settings, target);
    if (reading.setAnythingAside())
        keepBackup(path, bytes ? &*bytes : nullptr, reading);
    std::fputs(reading.notes(path).toLocal8Bit().constData(), stderr);
    return reading;
}

bool FileSave(const QString &path, const Settings &settings, const WindowState &state,
              QString *error) {
    return AtomicFile::write(path, TextCodec::encode(SettingsFile::format(settings, state)), error);
}
