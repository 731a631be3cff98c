#pragma once

#include "headlines/pagecut.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

struct Settings;
class HeadlineTree;

// What the main window takes over from an extraction.
struct SplitResult {
    qint16 NewsCount = 0;
    QDateTime LastFetch;
    int timerInterval = 0; // for Timer1; never 0, so the ticker (re)starts
};

// Turns a loaded front page into the headline tree: cuts the body, records the time, rebuilds
// the tree with the fetch stamp in the root, gives back the read marks from the read lists,
// expands every node when the settings ask for it. NewsNo is not the extraction's business.
// `sift` (when given) has its say on the cut categories first: the headline rules' hiding and
// marks; it returns whether the page held more headlines than the tree takes, which the root's
// tip then says.
using CategorySift = std::function<bool(QList<CutCategory> &categories)>;
SplitResult SplitSource(QStringView body, const QString &baseUrl, const Settings &settings,
                        HeadlineTree &tree, const CategorySift &sift = {});
