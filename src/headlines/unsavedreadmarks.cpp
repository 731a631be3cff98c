/*
 * Holds each category's titles twice, as a list for their order and a set for fast lookups. keep()
 * and saved() change both together, so that isListed() and titles() agree.
 */
#include "unsavedreadmarks.h"

void UnsavedReadMarks::keep(const QString &category, const QStringList &titles) {
    QStringList &kept = m_titles[category];
    QSet<QString> &set = m_sets[category];
    for (const QString &title : titles) {
        // A title kept again stays at its first place: a, b and then b, c give a, b, c.
        if (!set.contains(title)) {
            set.insert(title);
            kept.append(title);
        }
    }
}

void UnsavedReadMarks::saved(const QString &category) {
    m_titles.remove(category);
    m_sets.remove(category);
}

bool UnsavedReadMarks::isListed(const QString &category, QStringView title) const {
    const auto found = m_sets.constFind(category);
    return found != m_sets.cend() && found->contains(title.toString());
}

QStringList UnsavedReadMarks::titles(const QString &category) const {
    return m_titles.value(category);
}

QStringList UnsavedReadMarks::categories() const {
    return m_titles.keys();
}

qsizetype UnsavedReadMarks::count() const {
    qsizetype n = 0;
    for (const QStringList &titles : m_titles)
        n += titles.size();
    return n;
}
