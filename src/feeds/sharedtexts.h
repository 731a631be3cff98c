#pragma once

#include "headlines/pagecut.h"

#include <QList>

// A feed that changed mostly repeats what it sent before: its headlines' texts that equal those
// the source showed at the last round become those very strings, so that a refresh holds each
// text once while the old tree and the new headlines are both kept. (Summaries are held out of
// memory, StoredSummary: they are not among them.)
namespace SharedTexts {

void reuse(QList<CutCategory> &fresh, const QList<CutCategory> &earlier);

} // namespace SharedTexts
