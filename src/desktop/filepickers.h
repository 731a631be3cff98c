#pragma once

#include <QString>
#include <functional>

// The file choosers of the settings dialog's import and export: Qt's own, in Japanese, opening
// in the user's home folder. Cancelling gives an empty path. Tests install answers instead of
// the modal dialogs.
namespace FilePickers {

using Answer = std::function<QString()>;

QString openFile(const QString &caption, const QString &filter);
// `suggested` is the folder and name the chooser starts with (empty: the home folder).
QString saveFile(const QString &caption, const QString &filter, const QString &suggested = {});

void setOpenAnswer(Answer answer); // empty restores the real chooser
void setSaveAnswer(Answer answer);

} // namespace FilePickers
