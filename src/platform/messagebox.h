#pragma once

#include <QString>
#include <functional>

// Every message of the program: modal, an OK button only, titled "Moriwa". The core only
// declares the seam: the desktop library installs the real box (DesktopServices::install), and
// tests install a handler that records the message instead of blocking. With neither, as on the
// command line, the message goes to stderr.
namespace MessageBox {

enum class Icon { None, Critical };

using Handler = std::function<void(const QString &text, Icon icon)>;

void show(const QString &text, Icon icon = Icon::None);
void setHandler(Handler handler);   // an empty handler restores the installed box
void installPresenter(Handler box); // the real box, supplied by the window's side

QString title();

// A message with a list of particulars under it (the real box shows them on request). Tests that
// record only plain messages, and stderr, get the list after the text.
using DetailedHandler = std::function<void(const QString &text, const QString &details)>;
void showDetailed(const QString &text, const QString &details);
void setDetailedHandler(DetailedHandler handler); // an empty handler restores the installed box
void installDetailedPresenter(DetailedHandler box);

} // namespace MessageBox
