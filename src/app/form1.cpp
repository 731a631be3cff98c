#include "form1.h"

#include "app/barlayout.h"
#include "app/barplacement.h"
#include "app/contextmenu.h"
#include "app/progressline.h"
#include "app/tickerlabel.h"
#include "app/treeviewpane.h"
#include "desktop/appicon.h"
#include "desktop/desktopservices.h"
#include "desktop/fontsubstitutes.h"
#include "desktop/trayservice.h"
#include "desktop/twips.h"
#include "dialogs/form2.h"
#include "dialogs/form3.h"
#include "headlines/headlinetree.h"
#include "headlines/summaryfile.h"
#include "net/pageloader.h"
#include "platform/clock.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "platform/programversion.h"
#include "session/newssession.h"
#include "settings/colours.h"
#include "settings/settingsfile.h"
#include "settings/tickerfont.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

QFont designerFont() {
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPointSizeF(11.25);
    return font;
}

} // namespace

Form1::Form1(const QString &baseUrl, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
    , m_baseUrl(baseUrl)
    , m_tree(new HeadlineTree(this)) {
    // Until the first page arrives the refresh interval counts from the program's start, so a
    // ticker started by the settings dialog after a failed first load refreshes in due time.
    m_ticker.start(Clock::now());
    FontSubstitutes::install();
    DesktopServices::install();
    // Every window of the program, message boxes included, shows the program's icon.
    QGuiApplication::setWindowIcon(AppIcon::windowIcon());
    // Hiding into the tray closes no window; only the exit command ends the program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    setWindowTitle(QStringLiteral("Moriwa"));
    setFocusPolicy(Qt::ClickFocus); // the keys of the bar: Enter, the menu key
    // A bar on the desktop is seldom the active window: its tips (a headline's date and
    // summary) show whenever the pointer rests on it, not only after a click.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    createControls();
    createSession();
    createNotices();
    connectEvents();
}

Form1::~Form1() = default;

QString Form1::fetchingCaption() {
    return QStringLiteral("ニュース取得中");
}

void Form1::createControls() {
    setTwipsGeometry(this, 0, 0, 4035, 225);

    TreeView1 = new TreeViewPane(m_tree, this);
    setTwipsGeometry(TreeView1, 0, 240, 4060, 4695);

    Label1 = new TickerLabel(this);
    Label1->setCursor(Qt::ArrowCursor);
    Label1->setFont(designerFont());
    Label1->setForeColor(Qt::white);
    Label1->move(0, 0);

    Command1 = new QPushButton(BarLayout::closedCaption(), this);
    Command1->setFocusPolicy(Qt::NoFocus);
    setTwipsGeometry(Command1, 0, 0, 255, 255);

    Picture1 = new QWidget(this);
    Picture1->setCursor(Qt::SizeHorCursor);
    setTwipsGeometry(Picture1, 3960, 0, 100, 240);

    Picture2 = new QWidget(this);
    Picture2->setCursor(Qt::SizeVerCursor);
    setTwipsGeometry(Picture2, 0, 4920, 4060, 100);

    // Along the bar's bottom row, below the ticker's strip.
    m_progressLine = new ProgressLine(
        this, [this] { return QRect(0, Label1->y(), width(), Command1->height()); },
        [this] { return Label1->foreColor(); });

    setScrollBackColor(0xC00000);

    Timer1 = new IntervalTimer(this);
    WebBrowser1 = new PageLoader(this);
    m_tray = new TrayService(AppIcon::icon(), ProgramVersion::caption(), this);
    m_menu = new ContextMenu(this);
}

bool Form1::Load() {
    if (!m_instance.acquire()) {
        MessageBox::show(QStringLiteral("既に起動しています。"));
        return false;
    }
    SummaryFile::removeLeftovers();
    readSettings();
    applyDoNotDisturb();
    applyOpacity();
    TrayIcon(NIM_ADD);
    ApplyTickerFont();
    setCaption(fetchingCaption());
    CentreLabel();
    LayOutBar();
    fitToScreen();
    fitListToBar();
    keepOnScreen();
    applyDock();
    WindowShown = true;
    startFirstFetch();
    return true;
}

void Form1::ApplyTickerFont() {
    // A font text that does not read counts as the default font setting.
    auto font = TickerFont::parse(m_settings.Font);
    if (!font)
        font = TickerFont::parse(Settings().Font);
    Label1->setFont(*font);
    BarHeight = float(Twips::fromPixelsY(Label1->height()) + 30);
}

void Form1::LayOutBar() {
    const int bar = Twips::toPixelsY(BarHeight);
    Command1->setGeometry(Command1->x(), Command1->y(), Twips::toPixelsX(BarHeight), bar);
    Picture1->resize(Picture1->width(), bar);
    TreeView1->move(TreeView1->x(), bar);
    m_progressLine->follow();
}

// The designer places (and a file saved with another font) leave the bottom handle off the
// list's bottom edge and the closed window lower than the drop-down button. The window takes the
// layout that confirming the settings would give it, so that confirming them unchanged later
// moves nothing; a closed window saved taller than the bar stays as tall.
void Form1::fitListToBar() {
    placeBottomHandleUnderList();
    if (Command1->text() == BarLayout::closedCaption())
        setWindowHeight(qMax(float(Twips::fromPixelsY(height())), BarHeight));
    else
        setWindowHeight(float(BarLayout::openHeight(Twips::fromPixelsY(scrollTopPixels()))));
}

// A size that the screen cannot show (saved on a larger screen, or typed into the file) is cut
// to the available area of the screen the bar is on: the window, the list in it, and so the
// window the list opens to. The cut values are what the next save writes.
void Form1::fitToScreen() {
    const QRect area = BarPlacement::areaOf(geometry(), Command1->height(), availableAreas());
    if (area.isEmpty())
        return;
    if (width() > area.width()) {
        setWindowWidth(float(Twips::fromPixelsX(area.width())));
        placeHandles();
    }
    const int listRoom = std::max(0, area.height() - TreeView1->y() - Picture2->height());
    if (TreeView1->height() > listRoom)
        setListHeight(float(Twips::fromPixelsY(listRoom)));
    if (height() > area.height())
        setWindowHeight(float(Twips::fromPixelsY(area.height())));
}

QList<QRect> Form1::availableAreas() {
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

void Form1::keepOnScreen() {
    move(BarPlacement::placed(geometry(), Command1->height(), availableAreas()));
}

void Form1::placeBottomHandleUnderList() {
    setScrollTop(float(Twips::fromPixelsY(TreeView1->y() + TreeView1->height())));
}

void Form1::CentreLabel() {
    const float width = float(Twips::fromPixelsX(this->width()));
    const float label = float(Twips::fromPixelsX(Label1->captionWidth()));
    Label1->moveCaption(Twips::toPixelsX(width / 2 - label / 2));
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
