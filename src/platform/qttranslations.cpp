/*
 * Loads Qt's qtbase translation for a locale and installs it in the application object, which must
 * already exist.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslations {

QLocale programLocale() {
    return QLocale(QLocale::Japanese, QLocale::Japan);
}

bool install(const QLocale &locale) {
    // The application is the parent because installTranslator takes no ownership, and the
    // translator must outlive this call.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace QtTranslations
