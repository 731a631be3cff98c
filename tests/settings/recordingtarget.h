#pragma once

#include "settings/settingstarget.h"
#include "text/conversions.h"

#include <QStringList>

// Records what reading the settings file does, in order, as short texts, and keeps the window
// state that the accepted values give, as a save would read it. Negative sizes and colours are
// refused, as the window refuses them.
class RecordingTarget : public SettingsTarget {
public:
    QStringList calls;
    WindowState state;

    bool setWindowLeft(float v) override { return record(u"left", v, state.left); }
    bool setWindowTop(float v) override { return record(u"top", v, state.top); }
    bool setWindowWidth(float v) override { return v >= 0 && record(u"width", v, state.width); }
    bool setWindowHeight(float v) override { return v >= 0 && record(u"height", v, state.height); }
    bool setScrollTop(float v) override { return record(u"scrolltop", v, state.scrollTop); }
    bool setListHeight(float v) override {
        return v >= 0 && record(u"listheight", v, state.listHeight);
    }
    bool setScrollFontColor(qint32 c) override {
        return c >= 0 && record(u"fore", c, state.scrollFontColor);
    }
    bool setScrollBackColor(qint32 c) override {
        return c >= 0 && record(u"back", c, state.scrollBackColor);
    }
    void setListOpen() override {
        calls << QStringLiteral("open");
        state.listOpen = true;
    }
    void runTopMode() override {
        calls << QStringLiteral("top-mode");
        state.topMode = true;
    }
    void runNormalMode() override {
        calls << QStringLiteral("normal-mode");
        state.topMode = false;
    }
    void placeHandles() override { calls << QStringLiteral("handles"); }

private:
    template <typename T> bool record(QStringView what, T value, T &field) {
        calls << what.toString() + QLatin1Char(' ') + Convert::formatSingle(float(value));
        field = value;
        return true;
    }
};
