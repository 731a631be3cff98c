#pragma once

#include <QString>

// The form in which rules compare texts: case and width do not count, so that "ＡＢＣ" finds
// "abc" and half-width katakana find their full-width forms. Compatibility characters are
// replaced by what they stand for (Unicode's NFKC), then case is folded.
namespace TextFold {

QString folded(const QString &text);

} // namespace TextFold
