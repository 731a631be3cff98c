/*
 * Splits the page into categories at the anchor marker and each category into headlines at the
 * article marker; the fuzz target compares the list with cutPage's, so order and empty categories
 * count too.
 */
#pragma once

// The page cut written the literal way, with whole splits at every marker, as a yardstick for
// the fast cutPage.

#include "headlines/pagecut.h"

#include <QStringList>

inline QList<CutCategory> literalCut(const QString &body, const QString &baseUrl,
                                     qsizetype maxHeadlines, qsizetype maxCategories) {
    QList<CutCategory> categories;
    const QStringList chunks = body.split(QStringLiteral("<A name="));
    for (qsizetype k = 1; k < chunks.size() && categories.size() < maxCategories; ++k) {
        const QString &chunk = chunks[k];
        const qsizetype gt = chunk.indexOf(u'>');
        if (gt < 0)
            continue;
        CutCategory category{chunk.left(gt), {}};
        for (const QString &piece : chunk.split(QStringLiteral("/fc/"))) {
            // The headline limit covers the whole page: once it is spent, later categories are
            // still added, without headlines.
            if (maxHeadlines <= 0)
                break;
            const qsizetype lt = piece.indexOf(u'<');
            const QString link =
                baseUrl + QStringLiteral("/fc/") + (lt < 0 ? QString() : piece.left(lt));
            const QStringList parts = link.split(QStringLiteral("\">"));
            if (parts.size() >= 2 && !parts[1].isEmpty()) {
                category.headlines.append({parts[1], parts[0]});
                --maxHeadlines;
            }
        }
        categories.append(category);
    }
    return categories;
}
