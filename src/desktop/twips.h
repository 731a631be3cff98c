#pragma once

#include <QPoint>

// Twips (1/1440 inch) are the unit of every stored position and size. One pixel is
// 1440 / logical DPI twips in each axis: 15 at 96 DPI.
namespace Twips {

double perPixelX();
double perPixelY();

int toPixelsX(double twips);
int toPixelsY(double twips);
double fromPixelsX(int pixels);
double fromPixelsY(int pixels);

} // namespace Twips
