#pragma once

// The extraction done the slow, literal way, as a yardstick for the real one: every headline
// reopens its category's read list and reads it line by line from the top until a line equals
// its title. Shared by the tests and the benchmark.

#include "headlines/fetchstamp.h"
#include "headlines/headlinetree.h"
#include "headlines/pagecut.h"
#include "headlines/readlist.h"
#include "headlines/splitsource.h"
#include "headlines/treebuilder.h"
#include "platform/clock.h"
#include "platform/programfolder.h"
#include "settings/settingvalues.h"
#include "text/textcodec.h"

#include <QFile>
#include <optional>

namespace Reference {

// The next line of the file: its bytes up to CR, a LF right after the CR skipped with it.
inline std::optional<QByteArray> nextLine(QFile &file) {
    QByteArray line;
    char c = 0;
    if (!file.getChar(&c))
        return std::nullopt;
    while (c != '\r') {
        line.append(c);
        if (!file.getChar(&c))
            return line;
    }
    if (file.getChar(&c) && c != '\n')
        file.ungetChar(c);
    return line;
}

inline bool rescanReadList(const QString &category, const QString &title) {
    const QString path = ReadList::pathFor(category);
    if (!ProgramFolder::fileIsPresent(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file under a name made from a category that is no plain file name counts only when its
    // first line names that category.
    if (!ReadList::keepsItsName(category)) {
        const auto first = nextLine(file);
        if (!first || TextCodec::decode(*first) != ReadList::header(category))
            return false;
        if (title == ReadList::header(category))
            return true;
    }
    while (const auto line = nextLine(file)) {
        if (TextCodec::decode(*line) == title)
            return true;
    }
    return false;
}

inline SplitResult splitSource(QStringView body, const QString &baseUrl, const Settings &settings,
                               HeadlineTree &tree) {
    const QList<CutCategory> categories = cutPage(body, baseUrl, MaxHeadlines, MaxCategories);
    SplitResult result;
    result.LastFetch = Clock::now();
    const QString stamp = fetchStamp(Clock::now());
    result.NewsCount = buildTree(tree, categories, rootText(stamp), rescanReadList);
    if (SettingValues::nodesOpen(settings))
        tree.expandAll();
    result.timerInterval = SettingValues::scrollSpeed(settings);
    return result;
}

} // namespace Reference
