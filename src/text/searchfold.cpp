/*
 * Folds queries the way headline text is folded, so that matching is a plain substring search.
 */
#include "searchfold.h"

#include "text/textfold.h"

namespace SearchFold {

QString fold(QStringView text) {
    return TextFold::folded(text.toString());
}

QStringList words(QStringView query) {
    const QString folded = fold(query);
    QStringList found;
    qsizetype begin = 0;
    // One step past the end closes the last word: "ab c" gives "ab" at 2 and "c" at 4.
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        if (i < folded.size() && !folded.at(i).isSpace())
            continue;
        if (i > begin)
            found.append(folded.mid(begin, i - begin));
        begin = i + 1;
    }
    return found;
}

// An empty word list matches every text.
bool holdsAll(QStringView folded, const QStringList &words) {
    for (const QString &word : words) {
        if (!folded.contains(word))
            return false;
    }
    return true;
}

} // namespace SearchFold
