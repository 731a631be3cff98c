#pragma once

#include "headlines/stringhash.h"
#include "headlines/unsavedreadmarks.h"

#include <QString>
#include <QStringView>
#include <unordered_map>
#include <unordered_set>

// The read lists of one extraction. Each category's file is read at most once and kept as a set
// of its lines; since nothing writes the files during an extraction, a lookup gives the same
// answer as scanning the file anew for every headline.
class ReadMarks {
public:
    // With unsaved, its marks count as if they were in the files.
    explicit ReadMarks(const UnsavedReadMarks *unsaved = nullptr)
        : m_unsaved(unsaved) {}

    // True when the category's file has a line equal to the title.
    bool isListed(const QString &category, QStringView title);

private:
    struct File {
        QString text; // the decoded file, which the lines point into
        std::unordered_set<QStringView, StringHash> lines;
    };
    const File &fileOf(const QString &category);

    std::unordered_map<QString, File, StringHash> m_files;
    const UnsavedReadMarks *m_unsaved;
};
