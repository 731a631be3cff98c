#pragma once

#include <QString>

// What the bar and the tree draw of a title or category name from the page. A headline is a
// line, not a book: a page may carry a title of megabytes, and measuring, shaping and painting
// it would cost memory and time in proportion, on every tick. The drawn text stops after
// MaxDrawnLength characters with an ellipsis; the title itself stays whole wherever it is
// stored, compared or opened.
namespace DisplayText {

inline constexpr qsizetype MaxDrawnLength = 1000;

QString drawn(const QString &text);

// A page's titles and names are HTML text ("&amp;" means "&"): the form to show, decoded and
// without the controls below, or a null text when it reads the same. The text itself stays as
// the page has it, which is what the read lists hold and match.
QString shownForm(const QString &html);

// The text without the characters that make a line read in another order than it was written
// (embeddings, overrides and isolates, U+202A-U+202E and U+2066-U+2069, and the marks U+200E and
// U+200F) or hide between its letters (U+200B, U+FEFF). The joiners U+200C and U+200D stay:
// emoji sequences and several scripts need them, and they move nothing.
QString withoutControls(const QString &text);

} // namespace DisplayText
