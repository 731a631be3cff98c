#pragma once

#include <QString>
#include <QStringList>

// The applied user settings, held as the texts the settings file carries. Nothing checks a value
// when it is stored; every user converts the text where it uses it.
struct Settings {
    QString TimeFlag = QStringLiteral("1");
    QString Time = QStringLiteral("120");
    QString ScrollSpeed = QStringLiteral("200");
    QString ScrollWidth = QStringLiteral("200");
    QString NodesOpen = QStringLiteral("1");
    QString Font = QStringLiteral("ＭＳ ゴシック,11,0,0");

    // Options beyond the sixteen lines of the settings file. Each is written as a line of its
    // own after them, and only when it differs from its default, so a file with every option at
    // its default keeps exactly the sixteen lines.
    QString PauseOnHover = QStringLiteral("0");
    QString WheelSpeed = QStringLiteral("0");
    QString SmoothScroll = QStringLiteral("0");
    QString Opacity = QStringLiteral("100");
    // The screen edge the bar is docked at ("Top", "Bottom"; empty: the free bar), the screen's
    // name (empty: the one the bar is on), and whether a full-screen window hides the docked bar.
    QString Dock;
    QString DockScreen;
    QString DockFullScreenHide = QStringLiteral("1");
    // "Do not disturb": no notification of headlines reaches the desktop.
    QString DoNotDisturb = QStringLiteral("0");

    // The lines of keys this version does not know (a newer version's settings), whole and in
    // the file's order; they are written back after the known lines, so that a run of this
    // version loses nothing of a newer one's.
    QStringList UnknownLines;

    bool operator==(const Settings &) const = default;
};
