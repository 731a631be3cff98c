#pragma once

#include "net/reason.h"

#include <QString>

// The English line of a reason, as the command line writes it on stderr (command-line tools
// speak English there): "the server answered with HTTP status 404".
namespace ReasonText {

QString english(const Reason &reason);
// The reasons one after another, "; " between them.
QString english(const Reasons &reasons);

} // namespace ReasonText
