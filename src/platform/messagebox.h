#pragma once

#include <QString>
#include <functional>

// Every message of the program: modal, an OK button only, titled "Moriwa". Tests install a
// handler that records the message instead of blocking.
namespace MessageBox {

enum class Icon { None, Critical };

using Handler = std::function<void(const QString &text, Icon icon)>;

void show(const QString &text, Icon icon = Icon::None);
void setHandler(Handler handler); // an empty handler restores the real box

QString title();

} // namespace MessageBox
