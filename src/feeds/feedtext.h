#pragma once

#include <QString>

// Plain text for the bar from the text of a feed: titles are drawn on one line, so markup goes
// and blanks fold.
namespace FeedText {

// One line of a feed's text (titles, names, summaries) by the headline rule:
// HeadlineText::cleanTitle, held to HeadlineText::MaxTitleLength.
QString folded(QStringView text);

// The text of an HTML fragment: tags and comments removed, the contents of script and style
// elements dropped, and so are ruby annotations (<rt>, <rp>): a headline reads as its base text,
// "<ruby>東京<rt>とうきょう</rt></ruby>" as "東京". References are decoded. A "<" that opens no tag
// (no letter, "/", "!" or "?" after it, or no ">" anywhere after it) is text, so "x < y" survives.
QString fromHtml(QStringView html);

} // namespace FeedText
