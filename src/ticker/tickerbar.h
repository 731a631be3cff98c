#pragma once

#include <QString>

// What the tick needs of the bar window. Positions and widths are in twips.
class TickerBar {
public:
    virtual ~TickerBar() = default;

    virtual float windowWidth() const = 0;
    virtual void setLabelVisible(bool visible) = 0;
    // The label sizes itself to the caption; labelWidth() reads the width back.
    virtual void setCaption(const QString &caption) = 0;
    virtual float labelWidth() const = 0;
    virtual void setLabelLeft(float twips) = 0;
    // The stay-on-top mode is on (its menu item carries the mark).
    virtual bool isTopMode() const = 0;
    virtual void reassertTopmost() = 0;
    // The refresh command: stop the ticker and load the page again.
    virtual void refresh() = 0;
};
