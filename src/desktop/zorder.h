#pragma once

class QWidget;

// Stay-on-top for a top-level window. Changing the hint keeps a shown window shown.
namespace ZOrder {

void setTopmost(QWidget *window, bool topmost);
bool isTopmost(const QWidget *window);

} // namespace ZOrder
