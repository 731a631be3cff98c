#pragma once

#include "headlines/headlinemark.h"
#include "headlines/storedsummary.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <limits>

struct CutHeadline {
    QString title;
    QString url; // the headline's tag: its article's address, or a SiteTag
    // What a feed tells of it beside its title (a page tells nothing): plain text, held out of
    // memory until a tip shows it, and a date.
    StoredSummary summary = {};
    QDateTime published = {};
    // What its category's read list names it by when that is not its title (a feed item
    // without a title of its own: its address); empty: the title.
    QString readKey = {};
    const QString &readListKey() const { return readKey.isEmpty() ? title : readKey; }
    // What a rule does with it, once the rules have seen it.
    HeadlineMark mark = {};
    bool operator==(const CutHeadline &) const = default;
};

struct CutCategory {
    QString name;
    QList<CutHeadline> headlines;
    // Headlines a rule hides: not shown nor counted, kept for their read marks.
    QList<CutHeadline> hidden = {};
    bool operator==(const CutCategory &) const = default;
};

// How many headlines the categories hold in all.
qsizetype headlineCount(const QList<CutCategory> &categories);

// The categories and headlines of a front page body, in page order, by the portal's markers:
// a category begins at each "<A name=" and is named up to the next ">"; within it every piece
// between occurrences of "/fc/", the first piece included, is cut before its first "<" and read
// as baseUrl + "/fc/" + cut; the address ends at the first link end ("> and the title runs to the
// next link end; a piece with an empty title gives nothing. Nothing is decoded or trimmed.
//
// A chunk after "<A name=" without any ">" names no category and is skipped: it can hold no
// link end either. After maxHeadlines headlines the rest of the page gives categories only;
// after maxCategories categories the rest of the page is ignored.
QList<CutCategory> cutPage(QStringView body, const QString &baseUrl,
                           qsizetype maxHeadlines = std::numeric_limits<qsizetype>::max(),
                           qsizetype maxCategories = std::numeric_limits<qsizetype>::max());
