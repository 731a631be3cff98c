// The mouse on the bar: dragging the window, the drop-down button, the two resize handles and
// the places that open the menu.
#include "app/form1.h"

#include "app/barlayout.h"
#include "app/contextmenu.h"
#include "app/tickerlabel.h"
#include "app/treeviewpane.h"
#include "desktop/twips.h"
#include "headlines/headlinetree.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Qt reports the second press of a quick pair as a double-click instead of a press, so both types
// count; otherwise every other fast click on the drop-down button would do nothing.
bool isPress(const QEvent *event) {
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonDblClick;
}

} // namespace

// To be run once: a second connect would make each press on the label run Label1_MouseDown twice.
// The label's presses arrive by that signal, its moves and releases through the event filter.
void Form1::connectMouse() {
    for (QWidget *w :
         {static_cast<QWidget *>(Command1), Picture1, Picture2, static_cast<QWidget *>(Label1)})
        w->installEventFilter(this);
    connect(Label1, &TickerLabel::MouseDown, this, &Form1::Label1_MouseDown);
}

bool Form1::eventFilter(QObject *watched, QEvent *event) {
    // The event is a mouse event only once its type says so.
    if (watched == Command1 && isPress(event)) {
        Command1_MouseDown(static_cast<QMouseEvent *>(event)->button());
        // Swallowed, so the button never goes through its own pressed and clicked cycle; the list
        // toggles on the press, not on the release.
        return true;
    }
    if (watched == Picture1 || watched == Picture2) {
        // The buttons are compared as a whole, so a drag with a second button held down resizes
        // nothing.
        if (event->type() == QEvent::MouseMove &&
            static_cast<QMouseEvent *>(event)->buttons() == Qt::LeftButton) {
            if (watched == Picture1)
                Picture1_MouseMove();
            else
                Picture2_MouseMove();
        }
        // A press on a handle never reaches the window behind it, which would start a drag.
        return isPress(event);
    }
    // The label's events are only watched here and still reach it.
    if (watched == Label1)
        followDrag(event);
    return QWidget::eventFilter(watched, event);
}

void Form1::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && !isDocked()) // a docked bar's place is its edge
        beginDrag(event->globalPosition().toPoint());
    else if (PopupRules::opensMenu(EntryPoint::Bar, event->button()))
        m_menu->popup(EntryPoint::Bar);
}

void Form1::mouseMoveEvent(QMouseEvent *event) {
    followDrag(event);
}

void Form1::mouseReleaseEvent(QMouseEvent *event) {
    followDrag(event);
}

// From here on the window's own place is the one to keep.
void Form1::beginDrag(const QPoint &cursor) {
    if (m_dock)
        m_dock->releaseFreePlace();
    m_drag.press(cursor);
}

void Form1::followDrag(QEvent *event) {
    // eventFilter passes on every event of the label, paint events included, so the type has to be
    // settled before the cast.
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
        return;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (event->type() == QEvent::MouseMove)
        m_drag.follow(mouse->globalPosition().toPoint(), mouse->buttons() & Qt::LeftButton);
    else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        m_drag.end();
}

void Form1::Label1_MouseDown(Qt::MouseButton button) {
    // The signal carries no position, so the drag starts from the cursor's screen position, the
    // same coordinates followDrag uses.
    if (button == Qt::LeftButton && !isDocked())
        beginDrag(QCursor::pos());
    else if (PopupRules::opensMenu(EntryPoint::Label, button))
        m_menu->popup(EntryPoint::Label);
}

void Form1::Command1_MouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton) {
        toggleList();
        TreeView1->setFocus();
    } else if (PopupRules::opensMenu(EntryPoint::DropDown, button)) {
        m_menu->popup(EntryPoint::DropDown);
    }
}

void Form1::TreeView1_MouseDown(Qt::MouseButton button) {
    if (PopupRules::opensMenu(EntryPoint::Tree, button))
        popupTreeMenu(QCursor::pos());
}

// The button's caption is the record of whether the list is open. Toggling changes the window's
// height and leaves the list's own height alone, so the list reopens as tall as it was.
void Form1::toggleList() {
    const bool closed = Command1->text() == BarLayout::closedCaption();
    const double height = closed ? BarLayout::openHeight(Twips::fromPixelsY(scrollTopPixels()))
                                 : BarLayout::closedHeight(Twips::fromPixelsY(Label1->height()));
    resize(width(), Twips::toPixelsY(height));
    // Set before refitDock, whose arrangeParts reads the caption to decide whether the list
    // belongs inside the window.
    Command1->setText(closed ? BarLayout::openCaption() : BarLayout::closedCaption());
    refitDock();
}

void Form1::Picture1_MouseMove() {
    if (isDocked()) // the docked bar spans its screen
        return;
    const auto w =
        BarLayout::draggedExtent(QCursor::pos().x(), Twips::perPixelX(), Twips::fromPixelsX(x()),
                                 Twips::fromPixelsY(Label1->height()));
    // No extent means the drag is ignored, and the free place kept by the dock stays untouched.
    if (!w)
        return;
    if (m_dock)
        m_dock->releaseFreePlace();
    resize(Twips::toPixelsX(*w), height());
    // After the resize, since placeHandles works from the window's present width.
    placeHandles();
    TreeView1->resize(width(), TreeView1->height());
}

// Docked at the bottom the handle is on top of the list, and the window grows upwards.
void Form1::Picture2_MouseMove() {
    const double label = Twips::fromPixelsY(Label1->height());
    const bool upwards = m_partsEdge == DockGeometry::DockEdge::Bottom;
    // Each way measures from the edge that stays put: the window's bottom, y() + height(), when
    // growing upwards, otherwise its top.
    const auto h = upwards
                       ? BarLayout::draggedExtentUpwards(QCursor::pos().y(), Twips::perPixelY(),
                                                         Twips::fromPixelsY(y() + height()), label)
                       : BarLayout::draggedExtent(QCursor::pos().y(), Twips::perPixelY(),
                                                  Twips::fromPixelsY(y()), label);
    if (!h)
        return;
    resize(width(), Twips::toPixelsY(*h));
    // Read back from the window, which may have settled on a height other than *h through rounding
    // to pixels or its size limits.
    const double height = Twips::fromPixelsY(this->height());
    TreeView1->resize(TreeView1->width(), Twips::toPixelsY(BarLayout::listHeight(height, label)));
    if (!upwards)
        Picture2->move(Picture2->x(), Twips::toPixelsY(height - BarLayout::HandleSize));
    // Last, because refitDock starts from scrollTopPixels, which reads the handle's place, or at
    // the bottom edge the list's height, both set just above.
    refitDock();
}
