#pragma once

#include <QIcon>

// The program's icon, in every size the platforms ask for; used by every window and the tray.
namespace AppIcon {

QIcon icon();

} // namespace AppIcon
