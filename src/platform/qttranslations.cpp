#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslations {
namespace {

// Texts Qt's own Japanese translation lacks: the file chooser's type column names a folder in a
// context that Qt's translation files do not carry yet ("Folder" stayed English).
class MissingJapaneseTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *,
                      int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(sourceText, "Folder") == 0)
            return QStringLiteral("フォルダー");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("ドライブ");
        if (qstrcmp(sourceText, "Unknown") == 0)
            return QStringLiteral("不明");
        return {};
    }
};

} // namespace

QLocale programLocale() {
    return QLocale(QLocale::Japanese, QLocale::Japan);
}

bool install(const QLocale &locale) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    if (!QCoreApplication::installTranslator(translator))
        return false;
    // Installed after Qt's own, so asked first; it answers only what Qt's leaves untranslated.
    if (locale.language() == QLocale::Japanese)
        QCoreApplication::installTranslator(new MissingJapaneseTexts(QCoreApplication::instance()));
    return true;
}

} // namespace QtTranslations
