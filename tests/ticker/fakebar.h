#pragma once

#include "ticker/tickerbar.h"

#include <QStringList>

// A bar of chosen widths that records what the tick does to it.
class FakeBar : public TickerBar {
public:
    float window = 1000;
    float label = 400; // the width of every caption
    bool topMode = false;
    bool visible = false;
    float left = -1;
    QString caption;
    int topmostCalls = 0;
    int refreshCalls = 0;

    float windowWidth() const override { return window; }
    void setLabelVisible(bool v) override { visible = v; }
    void setCaption(const QString &c) override { caption = c; }
    float labelWidth() const override { return label; }
    void setLabelLeft(float twips) override { left = twips; }
    bool isTopMode() const override { return topMode; }
    void reassertTopmost() override { ++topmostCalls; }
    void refresh() override { ++refreshCalls; }
};
