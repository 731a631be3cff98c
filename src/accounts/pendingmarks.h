#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Read marks that could not reach their server yet, kept in a file of their own beside the
// settings file until a later fetch delivers them: JSON, {"marks": [{"account", "id"}]}.
struct PendingMark {
    QString account; // AccountEntry::key()
    QString id;      // the article's id on that server
    bool operator==(const PendingMark &) const = default;
};

namespace PendingMarks {

// Past this many the file is no list the program wrote; the marks past it are not read.
constexpr qsizetype MaxMarks = 100'000;
constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

struct Content {
    QList<PendingMark> marks;
    QString error; // why some of the file could not be read; the marks read are kept
};

Content parse(const QByteArray &bytes);
QByteArray format(const QList<PendingMark> &marks);

QString path();
Content load();
// Replaces the file atomically; no marks removes it.
bool save(const QList<PendingMark> &marks, QString *error);

} // namespace PendingMarks
