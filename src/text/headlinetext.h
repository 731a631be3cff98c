#pragma once

#include <QString>
#include <QUrl>

// The one rule for a headline's title and link, whichever road brought it (a feed, a portal's
// feed list, an aggregator's answer), so that the same headline reads and keys the same.
namespace HeadlineText {

// Titles are held to this many UTF-16 code units. The cut is a pure function of the text, so a
// long title reads the same at every fetch and its read mark still matches.
constexpr qsizetype MaxTitleLength = 2000;
// A longer link is no link: it cannot be a real article address, and it is held per headline.
constexpr qsizetype MaxLinkLength = 8 * 1024;

// A title drawn on one line. Runs of ASCII white space, control characters, the no-break space
// and the line and paragraph separators become one blank, and the ends are trimmed: they are
// how the text was laid out, not what it says. Every other character is kept as written,
// the ideographic space (U+3000) and the typographic spaces (U+2002 ...) among them, as a
// browser keeps them: Japanese titles set them on purpose ("【速報】　東京"). The result is cut
// to MaxTitleLength, never inside a surrogate pair and never just after a blank.
QString cleanTitle(QStringView text);

// The reference, blanks around it ignored, resolved against `base` (none: it must be absolute)
// and fully encoded, so that the tree, the browser and the read marks see one spelling; empty
// unless it is an http or https address with a host of at most MaxLinkLength characters, the
// only addresses the program opens.
QString cleanLink(QStringView reference, const QUrl &base = {});
// Whether `link` is a link cleanLink can give: empty, or an absolute http or https address.
bool isCleanLink(const QString &link);

} // namespace HeadlineText
