#include "settingvalues.h"

#include "settings/tickerfont.h"
#include "text/conversions.h"

#include <array>
#include <optional>
#include <utility>

namespace SettingValues {
namespace {

const Settings &defaults() {
    static const Settings value;
    return value;
}

// The ticker reads its settings on every tick, many times a second, while they change only
// through the dialog: each reading keeps its last text and what it made of it.
template <typename T> class LastReading {
public:
    template <typename Read> T operator()(const QString &text, Read read) {
        if (!m_valid || text != m_text) {
            m_value = read(text);
            m_text = text;
            m_valid = true;
        }
        return m_value;
    }

private:
    QString m_text;
    T m_value{};
    bool m_valid = false;
};

// The value as a number equal to 1; a text that is no number takes the default's answer.
bool isOne(const QString &text, const QString &fallback) {
    const auto value = Convert::toDouble(text);
    return value ? *value == 1.0 : *Convert::toDouble(fallback) == 1.0;
}

std::optional<int> scrollSpeedOf(const QString &text) {
    const auto value = Convert::toInt32(text);
    if (value && *value >= 1 && *value <= 65535)
        return *value;
    return std::nullopt;
}

std::optional<qint16> scrollWidthOf(const QString &text) {
    const auto value = Convert::toInt16(text);
    if (value && *value >= 1)
        return *value;
    return std::nullopt;
}

bool isNumber(const QString &text) {
    return Convert::toDouble(text).has_value();
}

bool isInt16(const QString &text) {
    return Convert::toInt16(text).has_value();
}

bool isTruth(const QString &text) {
    return Convert::toTruth(text).has_value();
}

bool isFont(const QString &text) {
    return TickerFont::parse(text).has_value();
}

// The fields whose users take only some texts, with the test of what they take; the other
// fields (a dock edge, a screen's name) read any text.
const std::array<std::pair<QString Settings::*, bool (*)(const QString &)>, 12> &checks() {
    static const std::array<std::pair<QString Settings::*, bool (*)(const QString &)>, 12> table{{
        {&Settings::TimeFlag, isNumber},
        {&Settings::Time, isInt16},
        {&Settings::ScrollSpeed, [](const QString &t) { return scrollSpeedOf(t).has_value(); }},
        {&Settings::ScrollWidth, [](const QString &t) { return scrollWidthOf(t).has_value(); }},
        {&Settings::NodesOpen, isNumber},
        {&Settings::Font, isFont},
        {&Settings::PauseOnHover, isNumber},
        {&Settings::WheelSpeed, isNumber},
        {&Settings::SmoothScroll, isNumber},
        {&Settings::Opacity, isInt16},
        {&Settings::DockFullScreenHide, isTruth},
        {&Settings::DoNotDisturb, isNumber},
    }};
    return table;
}

} // namespace

bool takes(QString Settings::*field, const QString &text) {
    for (const auto &[checked, test] : checks()) {
        if (checked == field)
            return test(text);
    }
    return true;
}

int scrollSpeed(const Settings &s) {
    static LastReading<int> last;
    return last(s.ScrollSpeed, [](const QString &text) {
        return scrollSpeedOf(text).value_or(*scrollSpeedOf(defaults().ScrollSpeed));
    });
}

qint16 scrollWidth(const Settings &s) {
    static LastReading<qint16> last;
    return last(s.ScrollWidth, [](const QString &text) {
        return scrollWidthOf(text).value_or(*scrollWidthOf(defaults().ScrollWidth));
    });
}

bool timeFlag(const Settings &s) {
    static LastReading<bool> last;
    return last(s.TimeFlag, [](const QString &text) { return isOne(text, defaults().TimeFlag); });
}

qint16 time(const Settings &s) {
    static LastReading<qint16> last;
    return last(s.Time, [](const QString &text) {
        const auto value = Convert::toInt16(text);
        return value ? *value : *Convert::toInt16(defaults().Time);
    });
}

bool nodesOpen(const Settings &s) {
    static LastReading<bool> last;
    return last(s.NodesOpen, [](const QString &text) { return isOne(text, defaults().NodesOpen); });
}

bool pauseOnHover(const Settings &s) {
    return isOne(s.PauseOnHover, defaults().PauseOnHover);
}

bool doNotDisturb(const Settings &s) {
    return isOne(s.DoNotDisturb, defaults().DoNotDisturb);
}

bool wheelSpeed(const Settings &s) {
    return isOne(s.WheelSpeed, defaults().WheelSpeed);
}

bool smoothScroll(const Settings &s) {
    static LastReading<bool> last;
    return last(s.SmoothScroll,
                [](const QString &text) { return isOne(text, defaults().SmoothScroll); });
}

// A bar too faint to find would look like a program that is gone.
int opacity(const Settings &s) {
    const auto value = Convert::toInt16(s.Opacity);
    return value ? qBound(MinimumOpacity, int(*value), 100) : 100;
}

DockEdge dockEdge(const Settings &s) {
    if (s.Dock == u"Top")
        return DockEdge::Top;
    if (s.Dock == u"Bottom")
        return DockEdge::Bottom;
    return DockEdge::None;
}

QString dockText(DockEdge edge) {
    switch (edge) {
    case DockEdge::Top:
        return QStringLiteral("Top");
    case DockEdge::Bottom:
        return QStringLiteral("Bottom");
    case DockEdge::None:
        break;
    }
    return QString();
}

// Only "0" turns it off: a docked bar that a hand-edited value kept over full-screen video
// would be worse than one that steps aside.
bool dockFullScreenHide(const Settings &s) {
    return s.DockFullScreenHide != u"0";
}

} // namespace SettingValues
