/*
 * Follows the about dialog through its life: made on the first show, hidden by OK, destroyed by
 * its close box or together with its AboutBox. The tests reach the dialog through window() and
 * press its OK button through Form3Probe. Deletions are posted events here, so a test that closes
 * the box or clicks OK calls settle() before it checks what is left.
 */
#include "dialogs/form3.h"
#include "support/form3probe.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Hidden boxes count too, because topLevelWidgets() also lists windows that are not visible.
int aboutBoxes() {
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form3 *>(widget))
            ++count;
    }
    return count;
}

// Deletions the close box asked for are carried out.
void settle() {
    // processEvents() does not carry out deferred deletions, so they are sent by naming their
    // event type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class TestForm3 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstShowCreatesOneModelessBox();
    void okHidesAndKeepsTheBox();
    void closeBoxDestroysTheBox();
    void ownerDestroysTheBox();
};

void TestForm3::firstShowCreatesOneModelessBox() {
    AboutBox about;
    QVERIFY(!about.window());

    about.show();
    Form3 *box = about.window();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QVERIFY(!box->parentWidget());
    QCOMPARE(box->windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    const Form3Probe controls(*box);
    QCOMPARE(controls.Label2->text(), QStringLiteral("Moriwa ver1.2"));
    QVERIFY(controls.Label2->font().bold());
    QCOMPARE(controls.Label2->font().pointSize(), 12);
    QCOMPARE(controls.Picture1->pixmap().size(), QSize(32, 32));

    about.show();
    QCOMPARE(about.window(), box);
    QVERIFY(box->isVisible());
    QCOMPARE(aboutBoxes(), 1);
}

void TestForm3::okHidesAndKeepsTheBox() {
    AboutBox about;
    about.show();
    // The QPointer turns null if the dialog is destroyed, so it can tell a hidden box from a
    // deleted one.
    QPointer<Form3> box = about.window();

    Form3Probe(*box).Command1->click();
    settle();
    QVERIFY(box);
    QVERIFY(!box->isVisible());

    about.show();
    QCOMPARE(about.window(), box.data());
    QVERIFY(box->isVisible());
    QCOMPARE(Form3Probe(*box).Label2->text(), QStringLiteral("Moriwa ver1.2"));
    QCOMPARE(aboutBoxes(), 1);
}

void TestForm3::closeBoxDestroysTheBox() {
    AboutBox about;
    about.show();
    QPointer<Form3> first = about.window();

    QVERIFY(first->close());
    settle();
    QVERIFY(first.isNull());
    QVERIFY(!about.window());
    QCOMPARE(aboutBoxes(), 0);

    about.show();
    QVERIFY(about.window());
    QVERIFY(about.window()->isVisible());
    QCOMPARE(Form3Probe(*about.window()).Label2->text(), QStringLiteral("Moriwa ver1.2"));
    QCOMPARE(aboutBoxes(), 1);

    // OK on the new box still only hides it.
    Form3Probe(*about.window()).Command1->click();
    settle();
    QVERIFY(about.window());
}

void TestForm3::ownerDestroysTheBox() {
    QPointer<Form3> box;
    {
        AboutBox about;
        about.show();
        box = about.window();
        // The box is already hidden when its owner goes. No events are processed between the end
        // of the scope and the check, so a deletion that was merely posted would fail here.
        Form3Probe(*box).Command1->click();
    }
    QVERIFY(box.isNull());
}

QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
