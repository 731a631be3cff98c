#pragma once

#include <QColor>
#include <QFont>
#include <functional>
#include <optional>

// The colour and font pickers of the settings dialog. Cancelling gives nullopt. Tests install
// answers instead of the modal dialogs.
namespace Pickers {

using ColorAnswer = std::function<std::optional<QColor>()>;
using FontAnswer = std::function<std::optional<QFont>(const QFont &preset)>;

std::optional<QColor> pickColor();
std::optional<QFont> pickFont(const QFont &preset);

void setColorAnswer(ColorAnswer answer); // empty restores the real picker
void setFontAnswer(FontAnswer answer);

} // namespace Pickers
