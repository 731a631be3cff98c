#include "form1.h"

#include "appicon.h"
#include "colours.h"
#include "contextmenu.h"
#include "fontsubstitutes.h"
#include "intervaltimer.h"
#include "messagebox.h"
#include "pageloader.h"
#include "programfolder.h"
#include "settingsfile.h"
#include "tickerfont.h"
#include "trayservice.h"
#include "twips.h"
#include "zorder.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

namespace {

const QString &fetchingCaption() {
    static const QString text = QStringLiteral("ニュース取得中");
    return text;
}

QFont designerFont() {
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPointSizeF(11.25);
    return font;
}

} // namespace

Form1::Form1(const QString &baseUrl, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
    , m_baseUrl(baseUrl) {
    FontSubstitutes::install();
    setWindowTitle(QStringLiteral("Moriwa"));
    setWindowIcon(AppIcon::icon());
    createControls();
    connectEvents();
}

Form1::~Form1() = default;

void Form1::createControls() {
    setTwipsGeometry(this, 0, 0, 4035, 225);
    setAutoFillBackground(true);

    TreeView1 = new QTreeView(this);
    setTwipsGeometry(TreeView1, 0, 240, 4060, 4695);
    TreeView1->setHeaderHidden(true);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAutoFillBackground(true);
    Label1->setCursor(Qt::ArrowCursor);
    Label1->setFont(designerFont());
    setTwipsGeometry(Label1, 0, 0, 120, 225);

    Command1 = new QPushButton(QStringLiteral("▼"), this);
    Command1->setFocusPolicy(Qt::NoFocus);
    setTwipsGeometry(Command1, 0, 0, 255, 255);

    Picture1 = new QWidget(this);
    Picture1->setCursor(Qt::SizeHorCursor);
    setTwipsGeometry(Picture1, 3960, 0, 100, 240);

    Picture2 = new QWidget(this);
    Picture2->setCursor(Qt::SizeVerCursor);
    setTwipsGeometry(Picture2, 0, 4920, 4060, 100);

    QPalette text = Label1->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(text);
    for (QWidget *w :
         {static_cast<QWidget *>(this), static_cast<QWidget *>(Label1), Picture1, Picture2})
        setBackColour(w, 0xC00000);

    Timer1 = new IntervalTimer(this);
    WebBrowser1 = new PageLoader(this);
    m_tray = new TrayService(AppIcon::icon(), QStringLiteral("Moriwa ver1.2"), this);
    m_menu = new ContextMenu(this);
}

void Form1::connectEvents() {
    connect(WebBrowser1, &PageLoader::DocumentComplete, this, &Form1::WebBrowser1_DocumentComplete);
    connect(WebBrowser1, &PageLoader::NavigateError, this, &Form1::WebBrowser1_NavigateError);
    connect(m_tray, &TrayService::mouseMessage, this,
            [this](int message) { Picture3_MouseMove(float(message)); });
    connect(m_menu->mnNormal, &QAction::triggered, this, &Form1::mnNormal_Click);
    connect(m_menu->mnTop, &QAction::triggered, this, &Form1::mnTop_Click);
    connect(m_menu->mnTaskTray, &QAction::triggered, this, &Form1::mnTaskTray_Click);
    connect(m_menu->mnNewsGet, &QAction::triggered, this, &Form1::mnNewsGet_Click);
    connect(m_menu->mnEnd, &QAction::triggered, this, &Form1::mnEnd_Click);
}

bool Form1::Load() {
    if (!m_instance.acquire()) {
        MessageBox::show(QStringLiteral("既に起動しています。"));
        return false;
    }
    const QString settingsPath = ProgramFolder::settingsPath();
    if (ProgramFolder::fileIsPresent(settingsPath))
        FileRead(settingsPath, m_settings, *this);
    TrayIcon(NIM_ADD);
    ApplyTickerFont();
    setCaption(fetchingCaption());
    CentreLabel();
    LayOutBar();
    NewsNo = 1;
    WindowShown = true;
    WebBrowser1->Navigate2(m_baseUrl);
    return true;
}

void Form1::ApplyTickerFont() {
    // A font text that does not read keeps the font the label has.
    if (const auto font = TickerFont::parse(m_settings.Font))
        Label1->setFont(*font);
    Label1->adjustSize();
    BarHeight = float(Twips::fromPixelsY(Label1->height()) + 30);
}

void Form1::LayOutBar() {
    const int bar = Twips::toPixelsY(BarHeight);
    Command1->setGeometry(Command1->x(), Command1->y(), Twips::toPixelsX(BarHeight), bar);
    Picture1->resize(Picture1->width(), bar);
    TreeView1->move(TreeView1->x(), bar);
}

void Form1::CentreLabel() {
    const float width = float(Twips::fromPixelsX(this->width()));
    const float label = float(Twips::fromPixelsX(Label1->width()));
    Label1->move(Twips::toPixelsX(width / 2 - label / 2), Label1->y());
}

void Form1::TrayIcon(int message) {
    if (message == NIM_ADD)
        m_tray->add();
    else if (message == NIM_DELETE)
        m_tray->remove();
}

void Form1::mnNormal_Click() {
    show();
    WindowShown = true;
    ZOrder::setTopmost(this, false);
    m_menu->mnNormal->setChecked(true);
    m_menu->mnTop->setChecked(false);
    m_menu->mnTaskTray->setChecked(false);
}

void Form1::mnTop_Click() {
    show();
    WindowShown = true;
    ZOrder::setTopmost(this, true);
    m_menu->mnNormal->setChecked(false);
    m_menu->mnTop->setChecked(true);
    m_menu->mnTaskTray->setChecked(false);
}

void Form1::mnTaskTray_Click() {
    // The tray mode carries no mark: the mark stays on the mode the window returns to.
    m_menu->mnTaskTray->setChecked(false);
    WindowShown = false;
    hide();
}

void Form1::Picture3_MouseMove(float x) {
    if (x == float(TrayService::LeftButtonDown)) {
        WindowShown = !WindowShown;
        setVisible(WindowShown);
    } else if (x == float(TrayService::RightButtonDown)) {
        m_menu->popupFromTray();
    }
}

void Form1::mnNewsGet_Click() {
    Timer1->setInterval(0);
    setCaption(fetchingCaption());
    WebBrowser1->Navigate2(m_baseUrl);
    CentreLabel();
}

void Form1::WebBrowser1_DocumentComplete() {}

void Form1::WebBrowser1_NavigateError() {
    setCaption(QStringLiteral("エラー"));
    CentreLabel();
    Label1->setVisible(true);
    MessageBox::show(
        QStringLiteral("データ取得できません\r\nインターネットに繋がっているか確認してください"),
        MessageBox::Icon::Critical);
}

void Form1::mnEnd_Click() {
    QString error;
    const bool saved = saveSettings(&error);
    TrayIcon(NIM_DELETE);
    hide();
    if (!saved)
        MessageBox::show(QStringLiteral("設定ファイルを保存できませんでした。\r\n") + error,
                         MessageBox::Icon::Critical);
    QCoreApplication::exit(0);
}

void Form1::setCaption(const QString &text) {
    Label1->setText(text);
    Label1->adjustSize(); // the label sizes itself to its text
}

void Form1::setBackColour(QWidget *widget, qint32 bgr) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Colours::toQColor(bgr));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void Form1::setTwipsGeometry(QWidget *widget, double left, double top, double width,
                             double height) {
    widget->setGeometry(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width),
                        Twips::toPixelsY(height));
}
