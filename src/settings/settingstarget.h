#pragma once

#include <QtGlobal>

// What reading the settings file does to the window, one call per line in file order. A setter
// returns false when the window refuses the value; that ends the reading like a bad number.
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;

    virtual bool setWindowLeft(float twips) = 0;
    virtual bool setWindowTop(float twips) = 0;
    virtual bool setWindowWidth(float twips) = 0; // the window's width, then the list's
    virtual bool setWindowHeight(float twips) = 0;
    virtual bool setScrollTop(float twips) = 0; // top of the bottom handle
    virtual bool setListHeight(float twips) = 0;
    virtual bool setScrollFontColor(qint32 bgr) = 0;
    virtual bool setScrollBackColor(qint32 bgr) = 0; // label, window, both handles
    virtual void setListOpen() = 0;
    virtual void runTopMode() = 0;
    virtual void runNormalMode() = 0;
    // After the last line: the right handle to the window's right end, the bottom handle as wide
    // as the window.
    virtual void placeHandles() = 0;
};

// The window state that the settings file records, read at the moment of saving.
struct WindowState {
    float left = 0;
    float top = 0;
    float width = 4035;
    float height = 225;
    float scrollTop = 4920;
    float listHeight = 4695;
    qint32 scrollFontColor = 0xFFFFFF;
    qint32 scrollBackColor = 0xC00000;
    bool listOpen = false;
    bool topMode = false;
};
