#include "untitledheadline.h"

#include "feeds/feedtext.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace UntitledHeadline {
namespace {

// A space this far into the cut or further ends it; one nearer the start would leave too little
// (a Japanese post with one space after its first word), and the cut falls between characters.
constexpr qsizetype WordCutFrom = MaxLength / 2;

// The last place at or before `at` between two characters as a reader sees them (grapheme
// clusters): never inside a surrogate pair, nor between a letter and its combining marks.
qsizetype characterBoundary(const QString &text, qsizetype at) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    if (finder.position() > 0)
        return finder.position();
    // One cluster longer than the whole cut: only the pair is kept whole.
    return text[at - 1].isHighSurrogate() ? at - 1 : at;
}

// The last blank at or before `at` (a blank at `at` itself ends the word before it), or -1.
qsizetype lastBlank(const QString &text, qsizetype at) {
    for (qsizetype i = at; i >= WordCutFrom; --i) {
        if (text[i].isSpace())
            return i;
    }
    return -1;
}

// The address without its scheme, its escapes decoded ("example.org/日記/1"), as the address
// bar shows it.
QString readableAddress(const QString &link) {
    const QUrl url(link);
    QString shown = url.toDisplayString(QUrl::RemoveScheme | QUrl::RemoveUserInfo);
    if (shown.startsWith(u"//"))
        shown.remove(0, 2);
    return FeedText::folded(shown);
}

} // namespace

QString of(const QString &summary, const QString &content, const QString &media,
           const QString &link) {
    if (!summary.isEmpty())
        return cut(summary);
    if (!content.isEmpty())
        return cut(content);
    if (!media.isEmpty())
        return media;
    return link.isEmpty() ? QString() : readableAddress(link);
}

QString cut(const QString &text) {
    if (text.size() <= MaxLength)
        return text;
    qsizetype end = lastBlank(text, MaxLength);
    if (end < 0)
        end = characterBoundary(text, MaxLength);
    QString kept = text.left(end);
    while (!kept.isEmpty() && kept.back().isSpace())
        kept.chop(1);
    return kept + u'…';
}

} // namespace UntitledHeadline
