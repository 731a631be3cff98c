#pragma once

#include <QString>

// Where the program keeps its files. Beside the executable when that folder may be written and
// is not a system folder (a build, the demo, a copy in the user's own folder); otherwise, for an
// installed program, the user's configuration folder "moriwa" under $XDG_CONFIG_HOME.
namespace FileLocation {

struct Folder {
    QString path;
    // The user's configuration folder: it may not exist yet and is made on the first save.
    bool userConfig = false;

    bool operator==(const Folder &) const = default;
};

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not an absolute path (relative values are
// to be ignored).
QString configHome();

// The folder or anything below /usr, /bin, /sbin, /opt or /snap.
bool isSystemFolder(const QString &path);

// The rule itself, on the facts it depends on.
Folder choose(const QString &programFolder, bool programFolderWritable, const QString &configHome);

// The rule for this process: its executable's folder and the environment.
Folder current();

// Makes the folder, and any missing folder above it, readable by the user alone. True when it
// exists as a folder afterwards; otherwise error says why.
bool makePrivateFolder(const QString &path, QString *error = nullptr);

} // namespace FileLocation
