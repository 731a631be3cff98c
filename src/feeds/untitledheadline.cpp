#include "untitledheadline.h"

#include <QUrl>

// A plain first form of the rule: the first text there is, cut at MaxLength characters.
namespace UntitledHeadline {

QString of(const QString &summary, const QString &content, const QString &media,
           const QString &link) {
    for (const QString *text : {&summary, &content, &media}) {
        if (!text->isEmpty())
            return text == &media ? *text : cut(*text);
    }
    if (link.isEmpty())
        return {};
    QString shown = QUrl(link).toDisplayString(QUrl::RemoveScheme);
    if (shown.startsWith(QStringLiteral("//")))
        shown.remove(0, 2);
    return shown;
}

QString cut(const QString &text) {
    if (text.size() <= MaxLength)
        return text;
    return text.left(MaxLength) + u'…';
}

} // namespace UntitledHeadline
