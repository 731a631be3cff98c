/*
 * Builds a fixed-size version box and keeps at most one instance of it. The constructor places the
 * controls first and fills in the version text last. AboutBox holds the box through a QPointer,
 * which turns null when the box is destroyed, so the next show knows to build another.
 */
#include "form3.h"

#include "desktop/appicon.h"
#include "desktop/twips.h"
#include "platform/programversion.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// For controls without a fixed size: their size comes from adjustSize once the content is set.
void place(QWidget *widget, double left, double top) {
    widget->move(Twips::toPixelsX(left), Twips::toPixelsY(top));
}

void place(QWidget *widget, double left, double top, double width, double height) {
    widget->setGeometry(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width),
                        Twips::toPixelsY(height));
}

QFont productFont() {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

} // namespace

Form3::Form3(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setWindowIcon(AppIcon::windowIcon());
    setFixedSize(Twips::toPixelsX(5100), Twips::toPixelsY(1530));
    createControls();
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    Form_Load();
}

Form3::~Form3() = default;

void Form3::createControls() {
    Frame1 = new QGroupBox(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"), this);
    place(Frame1, 240, 120, 4575, 1215);

    Picture1 = new QLabel(Frame1);
    Picture1->setPixmap(AppIcon::icon().pixmap(32, 32));
    place(Picture1, 360, 360);
    Picture1->adjustSize();

    Label2 = new QLabel(Frame1);
    Label2->setFont(productFont());
    Label2->setAlignment(Qt::AlignCenter);
    // Only the position is set here; the label has no text to measure until Form_Load.
    place(Label2, 2145, 360);

    Label1 = new QLabel(QStringLiteral("ニュース見出しティッカー"), Frame1);
    place(Label1, 1200, 840);
    Label1->adjustSize();

    Command1 = new QPushButton(QStringLiteral("OK"), Frame1);
    place(Command1, 3600, 750, 735, 300);
}

void Form3::Form_Load() {
    Label2->setText(ProgramVersion::caption());
    Label2->adjustSize();
}

void Form3::Command1_Click() {
    hide();
}

// Only the close box destroys the box; OK keeps it for the next showing.
void Form3::closeEvent(QCloseEvent *event) {
    // Qt looks at this attribute after the close event has been accepted, so setting it here still
    // makes this very close delete the box.
    setAttribute(Qt::WA_DeleteOnClose);
    QDialog::closeEvent(event);
}

AboutBox::~AboutBox() {
    // The box has no parent to delete it. Deleting null does nothing, which covers a box never
    // shown or already closed.
    delete m_box.data();
}

void AboutBox::show() {
    if (!m_box)
        m_box = new Form3;
    if (m_box->isVisible())
        m_box->raise();
    else
        m_box->show();
    m_box->activateWindow();
}
