#pragma once

#include "platform/filelocation.h"

#include <QString>

// Whether this start is a user's first: an installed program (its files in the user's
// configuration folder) whose folder does not exist yet. Only then is the welcome shown, before
// the first fetch. Making the folder is what remembers that it was shown: the condition is the
// folder's absence, so a user who has one already (an earlier version's, one an account added
// on the command line made, one copied from another machine) is never greeted, and the program
// keeps no file for it. A program whose files live beside it (the portable copy, a build) never
// shows it.
namespace FirstStart {

// The rule, on the facts it depends on.
bool welcomes(const FileLocation::Folder &folder, bool folderExists);

// The rule for this process's program folder.
bool welcomes();

// Makes the user's configuration folder (readable by the user alone), so that no later start
// shows the welcome. False when it cannot be made; error says why.
bool remember(QString *error = nullptr);

} // namespace FirstStart
