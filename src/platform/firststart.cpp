#include "firststart.h"

#include "platform/programfolder.h"

#include <QFileInfo>

namespace FirstStart {

bool welcomes(const FileLocation::Folder &folder, bool folderExists) {
    return folder.userConfig && !folderExists;
}

bool welcomes() {
    const FileLocation::Folder folder = ProgramFolder::location();
    // A file or a dangling link in the folder's place counts as there: it is nothing to greet a
    // new user for, and the first save says what is wrong with it.
    const QFileInfo info(folder.path);
    return welcomes(folder, info.exists() || info.isSymLink());
}

bool remember(QString *error) {
    return ProgramFolder::prepareForWriting(error);
}

} // namespace FirstStart
