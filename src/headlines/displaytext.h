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

// A page's titles and names are HTML text ("&amp;" means "&"): the decoded form to show, or an
// empty text when it reads the same. The text itself stays as the page has it, which is what
// the read lists hold.
QString decodedForm(const QString &html);

} // namespace DisplayText
