#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

// Read marks that could not be written to their category's file (a full disk, no inodes, a
// folder that cannot be written): kept for the run, so that the next tree still shows those
// headlines read and the category's next successful save writes them.
class UnsavedReadMarks {
public:
    void keep(const QString &category, const QStringList &titles);
    // The category's file now holds everything kept for it.
    void saved(const QString &category);

    bool isListed(const QString &category, QStringView title) const;
    QStringList titles(const QString &category) const; // in the order they were kept
    QStringList categories() const;
    bool isEmpty() const { return m_titles.isEmpty(); }
    qsizetype count() const; // titles kept, in all categories

    // Whether the user has been told of the failures since the last save that worked: they
    // are told once per run of failures, not at every headline opened.
    bool told() const { return m_told; }
    void setTold(bool told) { m_told = told; }

private:
    QHash<QString, QStringList> m_titles;
    QHash<QString, QSet<QString>> m_sets;
    bool m_told = false;
};
