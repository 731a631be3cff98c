// The settings dialog's window and controls, placed in twips.
#include "form2.h"

#include "desktop/twips.h"
#include "dialogs/colourswatch.h"
#include "dialogs/dialogvalues.h"
#include "dialogs/focusmark.h"
#include "dialogs/rulespane.h"
#include "dialogs/sourcespane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>

namespace {

void place(QWidget *widget, double left, double top, double width, double height) {
    widget->setGeometry(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width),
                        Twips::toPixelsY(height));
}

// A label that sizes itself to its caption, like the echoes that change with their scroll bar.
QLabel *autoSizedLabel(const QString &caption, QWidget *parent, double left, double top) {
    auto *label = new QLabel(caption, parent);
    label->move(Twips::toPixelsX(left), Twips::toPixelsY(top));
    label->adjustSize();
    return label;
}

// A control whose caption needs more room than its place gives (the UI font is wider than the
// one the places were made for) grows to the right, so no text is cut off.
void widenToCaption(QWidget *widget) {
    if (widget->sizeHint().width() > widget->width())
        widget->resize(widget->sizeHint().width(), widget->height());
}

// A caption left of a control stops short of it; one too long for the gap moves left.
void keepLeftOf(QWidget *caption, const QWidget *control) {
    const int gap = Twips::toPixelsX(60);
    const int right = caption->x() + caption->width();
    if (right > control->x() - gap)
        caption->move(std::max(0, control->x() - gap - caption->width()), caption->y());
}

QScrollBar *speedBar(QWidget *parent, double left, double top) {
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setRange(DialogValues::ScrollMinimum, DialogValues::ScrollMaximum);
    bar->setValue(200);
    // The value (and its echo) changes when the thumb is released, not while it is dragged.
    bar->setTracking(false);
    // A tab stop whose thumb follows the arrow keys: Qt reverses them on scroll bars by default.
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setInvertedControls(false);
    place(bar, left, top, 2175, 255);
    FocusMark::follow(bar);
    return bar;
}

} // namespace

namespace Form2Layout {

void place(QWidget *widget, double left, double top, double width, double height) {
    ::place(widget, left, top, width, height);
}

} // namespace Form2Layout

namespace {

QPushButton *button(const QString &caption, QWidget *parent, double left, double top,
                    double width) {
    auto *b = new QPushButton(caption, parent);
    place(b, left, top, width, 375);
    return b;
}

// The body of the tab strip: the frame of each tab is laid over it.
class TabPane : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        option.shape = QTabBar::RoundedNorth;
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }
};

// The controls of a pane that take the keyboard, in the order they were made.
QList<QWidget *> tabStops(QWidget *pane) {
    QList<QWidget *> stops;
    for (QWidget *child : pane->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->focusPolicy() & Qt::TabFocus)
            stops << child;
    }
    return stops;
}

} // namespace

Form2::Form2(SettingsDialogHost &host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_host(host) {
    setWindowTitle(QStringLiteral("設定"));
    // Its designed size is the smallest; a larger one gives the sources tab's list the room.
    setMinimumSize(designSize());
    createControls();
    restoreSize();
    connectEvents();
    setFocusOrder();
    // The keyboard starts on the tab strip, the first control in tab order, not on the default
    // button.
    TabStrip1->setFocus();
}

Form2::~Form2() {
    rememberSize();
}

void Form2::createControls() {
    auto *pane = new TabPane(this);
    m_tabPane = pane;
    TabStrip1 = new QTabBar(this);
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    TabStrip1->addTab(QStringLiteral("基本設定"));
    TabStrip1->addTab(QStringLiteral("色設定"));
    TabStrip1->addTab(SourcesTabCaption);
    TabStrip1->addTab(QStringLiteral("その他"));
    const int stripLeft = Twips::toPixelsX(120);
    const int stripTop = Twips::toPixelsY(120);
    const int tabsHeight = TabStrip1->sizeHint().height();
    TabStrip1->setGeometry(stripLeft, stripTop, Twips::toPixelsX(4815), tabsHeight);
    // The selected tab overlaps the pane's top edge by one pixel, so the two read as one.
    pane->setGeometry(stripLeft, stripTop + tabsHeight - 1, Twips::toPixelsX(4815),
                      Twips::toPixelsY(3855) - tabsHeight + 1);
    m_tabPaneSize = pane->size();
    TabStrip1->raise();

    createBasicTab();
    createColourTab();
    createSourcesTab();
    createOtherTab();
    createRulesTab();
    createButtons();
}

void Form2::createBasicTab() {
    Frame3 = new QGroupBox(QStringLiteral("スクロール"), this);
    place(Frame3, 360, 600, 4335, 1455);
    Label6 = autoSizedLabel(QStringLiteral("スピード(msec)"), Frame3, 240, 360);
    HScroll1 = speedBar(Frame3, 1560, 360);
    Label8 = autoSizedLabel(QStringLiteral("200"), Frame3, 3840, 360);
    keepLeftOf(Label6, HScroll1);
    Label7 = autoSizedLabel(QStringLiteral("移動距離"), Frame3, 480, 960);
    HScroll2 = speedBar(Frame3, 1560, 960);
    Label9 = autoSizedLabel(QStringLiteral("200"), Frame3, 3840, 960);

    Frame2 = new QGroupBox(QStringLiteral("ニュース"), this);
    place(Frame2, 360, 2160, 4335, 1575);
    Check2 = new QCheckBox(QStringLiteral("ニュース取得時にノードを開いておく"), Frame2);
    place(Check2, 360, 240, 3255, 375);
    widenToCaption(Check2);
    Check2->setChecked(true);
    Check1 = new QCheckBox(QStringLiteral("定期的に最新ニュースを取得する"), Frame2);
    place(Check1, 360, 600, 3015, 255);
    widenToCaption(Check1);
    Check1->setChecked(true);
    Combo1 = new QComboBox(Frame2);
    Combo1->setEditable(true);
    // The text is the user's: Enter neither adds it to the list nor completes it from the list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    for (int minutes = 30; minutes <= 300; minutes += 30)
        Combo1->addItem(QString::number(minutes));
    Combo1->setEditText(QStringLiteral("120"));
    place(Combo1, 600, 960, 855, 300);
    Label5 = autoSizedLabel(QStringLiteral("分の間隔で取得"), Frame2, 1560, 1080);
}

void Form2::createColourTab() {
    Frame1 = new QGroupBox(QStringLiteral("色設定"), this);
    place(Frame1, 360, 600, 4335, 2055);
    Frame1->hide();
    Label1 = autoSizedLabel(QStringLiteral("スクロール文字色"), Frame1, 480, 480);
    Label2 = autoSizedLabel(QStringLiteral("スクロール背景色"), Frame1, 480, 960);
    for (int i = 0; i < 2; ++i) {
        const double top = i == 0 ? 360 : 840;
        Picture1[i] = new ColourSwatch(Frame1);
        place(Picture1[i], 2280, top, 855, 375);
        Command3[i] = button(QStringLiteral("色.."), Frame1, 3360, top, 495);
    }
    Label3 = autoSizedLabel(QStringLiteral("スクロール文字"), Frame1, 600, 1560);
    Command4 = button(QStringLiteral("フォント.."), Frame1, 2280, 1440, 1575);
}

void Form2::createButtons() {
    Command1 = button(QStringLiteral("設定"), this, 1520, 4080, 1095);
    Command1->setDefault(true);
    Command2 = button(QStringLiteral("ｷｬﾝｾﾙ"), this, 2700, 4080, 1095);
    Command5 = button(QStringLiteral("適用"), this, 3840, 4080, 1095);
}

// Tab visits the controls of the tab shown in reading order, then the buttons.
void Form2::setFocusOrder() {
    QList<QWidget *> order{TabStrip1,   HScroll1,    HScroll2,    Check2,      Check1,  Combo1,
                           Picture1[0], Command3[0], Picture1[1], Command3[1], Command4};
    order += tabStops(Frame5);
    order += QList<QWidget *>{Check3, Check4, Check5, Check6, Spin1, Combo2, Combo3, Check7};
    order += tabStops(Frame6);
    order += QList<QWidget *>{Command1, Command2, Command5};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void Form2::connectEvents() {
    connect(TabStrip1, &QTabBar::currentChanged, this, &Form2::TabStrip1_Click);
    connect(Check1, &QCheckBox::toggled, this, &Form2::Check1_Click);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form2::HScroll1_Change);
    connect(HScroll2, &QScrollBar::valueChanged, this, &Form2::HScroll2_Change);
    for (int i = 0; i < 2; ++i) {
        connect(Picture1[i], &ColourSwatch::Click, this, [this, i] { Picture1_Click(i); });
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    }
    connect(Command4, &QPushButton::clicked, this, &Form2::Command4_Click);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(Command5, &QPushButton::clicked, this, &Form2::Command5_Click);
    connect(Command2, &QPushButton::clicked, this, &Form2::Command2_Click);
}
