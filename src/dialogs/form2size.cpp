// The settings dialog's size. Its design size is the smallest, and it opens at it: the designed
// tabs keep their controls where they are, top left, in a dialog of any size. The sources tab
// wants more room: whenever it is shown, or the list holds sources or accounts, the dialog grows
// to show the list's opening rows, unless the user has given it a size. That size is kept between
// runs.
#include "dialogs/form2.h"

#include "desktop/twips.h"
#include "dialogs/dialogsize.h"
#include "dialogs/rulespane.h"
#include "dialogs/sourcespane.h"

#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>

namespace {

QSize toPixels(QSize twips) {
    return {Twips::toPixelsX(twips.width()), Twips::toPixelsY(twips.height())};
}

QSize toTwips(QSize pixels) {
    return {int(std::lround(pixels.width() * Twips::perPixelX())),
            int(std::lround(pixels.height() * Twips::perPixelY()))};
}

} // namespace

QSize Form2::designSize() {
    return toPixels({DesignWidth, DesignHeight});
}

void Form2::restoreSize() {
    resize(designSize());
    m_placedSize = designSize();
    if (const std::optional<QSize> twips = DialogSize::read()) {
        resize(toPixels(*twips).boundedTo(roomOnScreen()).expandedTo(designSize()));
        m_placedSize = size();
        m_userSized = true;
    }
}

// Where the frame of a window on the dialog's screen can reach.
QSize Form2::roomOnScreen() const {
    const QScreen *shown = screen();
    if (!shown)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return shown->availableGeometry().size() - (frameGeometry().size() - size());
}

void Form2::fitSources(bool wanted) {
    if (m_userSized || !wanted)
        return;
    layOutTabs(); // a hidden dialog has not yet laid out its last size
    const QSize room = (size() + Frame5->roomWanted()).boundedTo(roomOnScreen());
    resize(room.expandedTo(size()));
    m_placedSize = size();
    keepOnScreen();
}

// A dialog that grew while shown moves back where its screen shows it whole.
void Form2::keepOnScreen() {
    const QScreen *shown = screen();
    if (!isVisible() || !shown)
        return;
    const QRect free = shown->availableGeometry();
    const QRect frame = frameGeometry();
    const int left =
        qBound(free.left(), frame.left(), qMax(free.left(), free.right() - frame.width() + 1));
    const int top =
        qBound(free.top(), frame.top(), qMax(free.top(), free.bottom() - frame.height() + 1));
    if (QPoint(left, top) != frame.topLeft())
        move(left, top);
}

// A size the user gave (not a maximised window's) is kept for the next run.
void Form2::rememberSize() {
    if (isMaximized() || isFullScreen() || size() == m_placedSize)
        return;
    m_placedSize = size();
    m_userSized = true;
    QString error;
    if (!DialogSize::save(toTwips(size()), &error))
        qWarning("The settings dialog's size was not kept: %s", qUtf8Printable(error));
}

void Form2::hideEvent(QHideEvent *event) {
    QDialog::hideEvent(event);
    rememberSize();
}

// The tab pane and the sources and other tabs take the room beyond the design size; the three
// buttons keep their distance from the bottom-right corner, which puts them at their designed
// places in a dialog of the design size.
void Form2::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    layOutTabs();
}

void Form2::layOutTabs() {
    const QSize extra = (size() - designSize()).expandedTo(QSize(0, 0));
    m_tabPane->resize(m_tabPaneSize + extra);
    TabStrip1->resize(m_tabPaneSize.width() + extra.width(), TabStrip1->height());
    for (QGroupBox *frame : {static_cast<QGroupBox *>(Frame4), static_cast<QGroupBox *>(Frame5),
                             static_cast<QGroupBox *>(Frame6)})
        frame->resize(toPixels({4335, 3135}) + extra);
    const std::array<std::pair<QPushButton *, int>, 3> buttons{
        {{Command1, 1520}, {Command2, 2700}, {Command5, 3840}}};
    for (const auto &[button, left] : buttons)
        button->move(Twips::toPixelsX(left) + extra.width(),
                     Twips::toPixelsY(4080) + extra.height());
}
