#pragma once

#include <QRegion>

class QWidget;

// The part of a widget that shows: inside its parent and not under a sibling stacked above it
// (the bar's drop-down button and handle over the ticker strip), in the widget's coordinates.
QRegion uncoveredPart(const QWidget *widget);
