// src/feeds/untitledheadline.h
#pragma once
#include <QString>
// The headline of an item that has no title of its own.
namespace UntitledHeadline {
constexpr qsizetype MaxLength = 100;
// `summary`, `content` and `media` are plain text already (markup removed, blanks folded);
// `link` an absolute address. The first of summary, content (both cut for a ticker, with
// "…"), media text, or the link as a person reads it; empty when all are empty.
QString of(const QString &summary, const QString &content, const QString &media,
           const QString &link);
// A text cut to MaxLength characters at a word boundary (at a character where it has no
// spaces, never inside a surrogate pair or a combining sequence), followed by "…"; the text
// itself when it is short enough.
QString cut(const QString &text);
} // namespace UntitledHeadline
