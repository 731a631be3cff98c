#include "settingsfile.h"

#include "platform/atomicfile.h"
#include "text/conversions.h"
#include "text/textcodec.h"
#include "text/textlines.h"

#include <QFile>
#include <array>
#include <functional>

namespace SettingsFile {
namespace {

using Apply = std::function<bool(const QString &value, Settings &, SettingsTarget &)>;

struct Key {
    QStringView name;
    Apply apply;
};

Apply single(bool (SettingsTarget::*setter)(float)) {
    return [setter](const QString &value, Settings &, SettingsTarget &target) {
        const auto number = Convert::toSingle(value);
        return number && (target.*setter)(*number);
    };
}

Apply colour(bool (SettingsTarget::*setter)(qint32)) {
    return [setter](const QString &value, Settings &, SettingsTarget &target) {
        const auto number = Convert::toInt32(value);
        return number && (target.*setter)(*number);
    };
}

Apply text(QString Settings::*field) {
    return [field](const QString &value, Settings &settings, SettingsTarget &) {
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
        {u"OpenFlag",
         [](const QString &value, Settings &, SettingsTarget &target) {
             if (value == u"True")
                 target.setListOpen();
             return true;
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
const std::array<std::pair<QStringView, QString Settings::*>, 4> &options() {
    static const std::array<std::pair<QStringView, QString Settings::*>, 4> table{{
        {u"PauseOnHover", &Settings::PauseOnHover},
        {u"WheelSpeed", &Settings::WheelSpeed},
        {u"SmoothScroll", &Settings::SmoothScroll},
        {u"Opacity", &Settings::Opacity},
    }};
    return table;
}

// False ends the reading: an empty line, a known key without "=", or a value it cannot take.
bool applyLine(const QString &line, Settings &settings, SettingsTarget &target) {
    if (line.isEmpty())
        return false;
    const QStringList parts = line.split(u'=');
    for (const Key &key : keys()) {
        if (parts[0] != key.name)
            continue;
        return parts.size() >= 2 && key.apply(parts[1], settings, target);
    }
    for (const auto &[name, field] : options()) {
        if (parts[0] == name && parts.size() >= 2)
            settings.*field = parts[1];
    }
    return true;
}

} // namespace

bool apply(const QString &text, Settings &settings, SettingsTarget &target) {
    for (const QString &line : TextLines::split(text)) {
        if (!applyLine(line, settings, target))
            return false;
    }
    target.placeHandles();
    return true;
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
    return text;
}

QString saveFailedMessage(const QString &error) {
    return QStringLiteral("設定ファイルを保存できませんでした。\r\n") + error;
}

} // namespace SettingsFile

void FileRead(const QString &path, Settings &settings, SettingsTarget &target) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    SettingsFile::apply(TextCodec::decode(bytes), settings, target);
}

bool FileSave(const QString &path, const Settings &settings, const WindowState &state,
              QString *error) {
    return AtomicFile::write(path, TextCodec::encode(SettingsFile::format(settings, state)), error);
}
