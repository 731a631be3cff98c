#pragma once

#include <QLocale>

// Qt's own texts (the font and colour pickers, standard buttons, the context menus of edit
// fields) in the user's language, from the translations Qt installs beside itself.
namespace QtTranslations {

// False when Qt has no translation for the locale here; the texts then stay English.
bool install(const QLocale &locale = QLocale::system());

} // namespace QtTranslations
