#pragma once

#include <QString>

// Plain text for the bar from the text of a feed: titles are drawn on one line, so markup goes
// and blanks fold.
namespace FeedText {

// Titles are held to this many UTF-16 code units. The cut is a pure function of the text, so a
// long title reads the same at every fetch and its read mark still matches.
constexpr qsizetype MaxTitleLength = 2000;

// Runs of blanks, tabs, line breaks (and the no-break space and control characters, which draw
// as nothing useful) become one blank; the ends are trimmed; the result is cut to
// MaxTitleLength, never inside a surrogate pair.
QString folded(QStringView text);

// The text of an HTML fragment: tags and comments removed, the contents of script and style
// elements dropped, and so are ruby annotations (<rt>, <rp>): a headline reads as its base text,
// "<ruby>東京<rt>とうきょう</rt></ruby>" as "東京". References are decoded. A "<" that opens no tag
// (no letter, "/", "!" or "?" after it, or no ">" anywhere after it) is text, so "x < y" survives.
QString fromHtml(QStringView html);

} // namespace FeedText
