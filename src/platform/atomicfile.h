#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file whole: the new content goes to a temporary file beside it that is renamed over
// the old one, so a failed write leaves the previous content intact.
namespace AtomicFile {

bool write(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace AtomicFile
