/*
 * Gathers the earlier headlines' titles, addresses and read keys in one set, then looks up each
 * fresh text by value and assigns the set's equal string over it. QString is implicitly shared, so
 * that assignment shares the buffer and the duplicate can be freed.
 */
#include "sharedtexts.h"

#include <QSet>
#include <QString>

namespace SharedTexts {
namespace {

void share(QString &text, const QSet<QString> &known) {
    if (text.isEmpty())
        return;
    const auto found = known.constFind(text);
    if (found != known.cend())
        text = *found;
}

} // namespace

void reuse(QList<CutCategory> &fresh, const QList<CutCategory> &earlier) {
    QSet<QString> known;
    for (const CutCategory &category : earlier) {
        for (const CutHeadline &headline : category.headlines)
            known << headline.title << headline.url << headline.readKey;
    }
    if (known.isEmpty())
        return;
    for (CutCategory &category : fresh) {
        for (CutHeadline &headline : category.headlines) {
            share(headline.title, known);
            share(headline.url, known);
            share(headline.readKey, known);
        }
    }
}

} // namespace SharedTexts
