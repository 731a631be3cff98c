/*
 * Cuts text at the ends that lineEnd finds; the views need the caller's text to stay alive, while
 * split copies them.
 */
#include "textlines.h"

namespace TextLines {

namespace {

qsizetype lineEnd(QStringView text, qsizetype from, LoneLineFeed lf) {
    if (lf == LoneLineFeed::InLine) {
        const qsizetype cr = text.indexOf(u'\r', from);
        return cr < 0 ? text.size() : cr;
    }
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    }
    return text.size();
}

} // namespace

QList<QStringView> views(QStringView text, LoneLineFeed lf) {
    QList<QStringView> lines;
    qsizetype start = 0;
    // Empty text gives no lines, and a final line end adds no empty one.
    while (start < text.size()) {
        const qsizetype end = lineEnd(text, start, lf);
        lines.append(text.sliced(start, end - start));
        start = end + 1;
        // CR LF counts once: in "a\r\nb" end is 1 and start moves to 3. Otherwise the LF would
        // open the next line.
        if (end < text.size() && text[end] == u'\r' && start < text.size() && text[start] == u'\n')
            ++start;
    }
    return lines;
}

QStringList split(QStringView text, LoneLineFeed lf) {
    QStringList lines;
    for (const QStringView line : views(text, lf))
        lines.append(line.toString());
    return lines;
}

} // namespace TextLines
