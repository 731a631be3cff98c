#pragma once

#include "settings/settingstarget.h"
#include "text/conversions.h"

#include <QStringList>

// Records what reading the settings file does, in order, as short texts.
class RecordingTarget : public SettingsTarget {
public:
    QStringList calls;

    bool setWindowLeft(float v) override { return record(u"left", v); }
    bool setWindowTop(float v) override { return record(u"top", v); }
    bool setWindowWidth(float v) override { return v >= 0 && record(u"width", v); }
    bool setWindowHeight(float v) override { return v >= 0 && record(u"height", v); }
    bool setScrollTop(float v) override { return record(u"scrolltop", v); }
    bool setListHeight(float v) override { return v >= 0 && record(u"listheight", v); }
    bool setScrollFontColor(qint32 c) override { return c >= 0 && record(u"fore", c); }
    bool setScrollBackColor(qint32 c) override { return c >= 0 && record(u"back", c); }
    void setListOpen() override { calls << QStringLiteral("open"); }
    void runTopMode() override { calls << QStringLiteral("top-mode"); }
    void runNormalMode() override { calls << QStringLiteral("normal-mode"); }
    void placeHandles() override { calls << QStringLiteral("handles"); }

private:
    bool record(QStringView what, double value) {
        calls << what.toString() + QLatin1Char(' ') + Convert::formatSingle(float(value));
        return true;
    }
};
