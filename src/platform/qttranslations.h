#pragma once

#include <QLocale>

// Qt's own texts (the font and colour pickers, standard buttons, the context menus of edit
// fields), from the translations Qt installs beside itself. The program's own texts are Japanese
// whatever the locale, so Qt's are Japanese too: one window never mixes two languages.
namespace QtTranslations {

// The language of the program's texts.
QLocale programLocale();

// False when Qt has no translation for the locale here; the texts then stay English.
bool install(const QLocale &locale = programLocale());

} // namespace QtTranslations
