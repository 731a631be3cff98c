#pragma once

#include <QString>

// The applied user settings, held as the texts the settings file carries. Nothing checks a value
// when it is stored; every user converts the text where it uses it.
struct Settings {
    QString TimeFlag = QStringLiteral("1");
    QString Time = QStringLiteral("120");
    QString ScrollSpeed = QStringLiteral("200");
    QString ScrollWidth = QStringLiteral("200");
    QString NodesOpen = QStringLiteral("1");
    QString Font = QStringLiteral("ＭＳ ゴシック,11,0,0");

    bool operator==(const Settings &) const = default;
};
