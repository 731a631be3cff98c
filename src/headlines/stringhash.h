#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <string_view>

// A hash of UTF-16 text for the standard containers. Qt's seeded string hash is several times
// slower on some processors, which shows when ten thousand headlines and their read lists are
// hashed within one event.
struct StringHash {
    size_t operator()(QStringView text) const noexcept {
        return std::hash<std::u16string_view>()(
            std::u16string_view(text.utf16(), size_t(text.size())));
    }
};
