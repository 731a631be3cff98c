#include "textlines.h"

namespace TextLines {

QList<QStringView> views(QStringView text) {
    QList<QStringView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\r', start);
        if (end < 0)
            end = text.size();
        lines.append(text.sliced(start, end - start));
        start = end + 1;
        if (start < text.size() && text[start] == u'\n')
            ++start;
    }
    return lines;
}

QStringList split(QStringView text) {
    QStringList lines;
    for (const QStringView line : views(text))
        lines.append(line.toString());
    return lines;
}

} // namespace TextLines
