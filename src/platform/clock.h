#pragma once

#include <QDateTime>
#include <functional>

// The system clock behind one seam, so tests can cross minute boundaries.
namespace Clock {

QDateTime now();
void setSource(std::function<QDateTime()> source); // an empty source restores the system clock

} // namespace Clock
