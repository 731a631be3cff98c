#pragma once

#include <QString>
#include <QStringView>

// The keys of headline nodes: "#" + the headline's number in plain digits.
namespace HeadlineKeys {

// The key of headline n. Keys of the numbers a tree can hold point into blocks of text made on
// first use and kept for the run, so that ten thousand headlines cost no allocation each to name
// and none to free.
QString key(int n);

// n when `key` is exactly key(n) for some n >= 1; 0 otherwise ("#0", "#01", "#1a", "x1").
int number(QStringView key);

} // namespace HeadlineKeys
