#include "desktop/fontsubstitutes.h"
#include "platform/qttranslations.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QPushButton>
#include <QTest>

// Qt's own dialogs speak the program's language, and the font picker starts on the face in use.
class TestQtTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // First: the later cases install translators of their own, which would hide a default that
    // followed the system's locale.
    void japaneseWhateverTheSystemLocale();
    void japaneseDialogs();
    void unknownLanguageStaysEnglish();
    void pickerStartsOnTheDrawnFace();
};

void TestQtTranslations::japaneseWhateverTheSystemLocale() {
    // Every test runs under LC_ALL=C.UTF-8, a locale Qt has no translation for.
    QVERIFY(QtTranslations::install());
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void TestQtTranslations::japaneseDialogs() {
    QVERIFY(QtTranslations::install(QLocale(QLocale::Japanese, QLocale::Japan)));
    const QString title = QCoreApplication::translate("QFontDialog", "Select Font");
    QVERIFY2(title != QStringLiteral("Select Font"), qPrintable(title));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // The file chooser's type column, which Qt's own translation leaves in English.
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())),
             QStringLiteral("フォルダー"));
}

void TestQtTranslations::unknownLanguageStaysEnglish() {
    QVERIFY(!QtTranslations::install(QLocale(QLocale::Yoruba, QLocale::Nigeria)));
}

void TestQtTranslations::pickerStartsOnTheDrawnFace() {
    QFont missing(QStringLiteral("No Such Family Anywhere"));
    missing.setPointSizeF(12.5);
    missing.setBold(true);
    const QFont shown = FontSubstitutes::inUse(missing);
    QCOMPARE(shown.family(), QFontInfo(missing).family());
    QCOMPARE(shown.pointSizeF(), 12.5);
    QVERIFY(shown.bold());
    const QFont installed(QFontInfo(missing).family());
    QCOMPARE(FontSubstitutes::inUse(installed).family(), installed.family());
}

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
