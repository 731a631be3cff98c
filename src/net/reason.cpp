/*
 * Keeps empty reasons out of a source's list and compares all four fields to spot repeats, so
 * HttpStatus 404 and HttpStatus 500 both stay.
 */
#include "reason.h"

#include <algorithm>

void Reasons::add(const Reason &reason) {
    if (!reason.isEmpty() && !m_reasons.contains(reason))
        m_reasons.append(reason);
}

void Reasons::add(const Reasons &reasons) {
    for (const Reason &reason : reasons)
        add(reason);
}

bool Reasons::contains(Reason::Kind kind) const {
    return std::any_of(m_reasons.cbegin(), m_reasons.cend(),
                       [kind](const Reason &reason) { return reason.kind == kind; });
}
