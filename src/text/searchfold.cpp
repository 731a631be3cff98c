#include "searchfold.h"

namespace {

bool isAscii(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Most feed text of Latin scripts is ASCII: lowered in place, without the normalizer.
QString foldAscii(QStringView text) {
    QString folded = text.toString();
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

} // namespace

namespace SearchFold {

QString fold(QStringView text) {
    if (isAscii(text))
        return foldAscii(text);
    // Case folding can give characters that the normalization joins again (a final sigma, a
    // long s), so the normalization runs on both sides of it.
    const QString width = text.toString().normalized(QString::NormalizationForm_KC);
    return width.toCaseFolded().normalized(QString::NormalizationForm_KC);
}

QStringList words(QStringView query) {
    const QString folded = fold(query);
    QStringList found;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        if (i < folded.size() && !folded.at(i).isSpace())
            continue;
        if (i > begin)
            found.append(folded.mid(begin, i - begin));
        begin = i + 1;
    }
    return found;
}

bool holdsAll(QStringView folded, const QStringList &words) {
    for (const QString &word : words) {
        if (!folded.contains(word))
            return false;
    }
    return true;
}

} // namespace SearchFold
