#pragma once

#include <QSize>
#include <QString>

#include <optional>

// The size the user gave the settings dialog, in twips, kept between runs in a small file of its
// own beside the settings file ("SettingsDialog=width,height"), so that the settings file keeps
// its lines. The file exists only once the user has sized the dialog.
namespace DialogSize {

inline const QString FileName = QStringLiteral("moriwa-dialog.ini");
// The file is read up to this size; a larger one holds no size.
constexpr qint64 MaxFileSize = 4096;
// A side longer than this (in twips) is no size a screen shows.
constexpr int MaxTwips = 32767 * 15;

// Nothing when there is no file, or its line cannot be used.
std::optional<QSize> read();
bool save(QSize twips, QString *error);

} // namespace DialogSize
