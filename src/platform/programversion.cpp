/*
 * Builds the version texts from MORIWA_VERSION, which must be a string literal.
 */
#include "programversion.h"

namespace ProgramVersion {

QString number() {
    return QStringLiteral(MORIWA_VERSION);
}

QString caption() {
    return QStringLiteral("Moriwa ver") + number();
}

QString line() {
    return QStringLiteral("Moriwa ") + number();
}

} // namespace ProgramVersion
