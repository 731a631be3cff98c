/*
 * Shows a QFocusFrame around a control while it has the focus, driven by an event filter on that
 * control.
 */
#include "focusmark.h"

#include <QEvent>
#include <QFocusFrame>
#include <QWidget>

namespace FocusMark {
namespace {

class Follower : public QObject {
public:
    // The control owns its follower, which is deleted with it, so follow() need not keep the
    // pointer.
    explicit Follower(QWidget *control)
        : QObject(control)
        , m_frame(new QFocusFrame(control->parentWidget())) {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::FocusIn)
            m_frame->setWidget(static_cast<QWidget *>(watched));
        else if (event->type() == QEvent::FocusOut)
            m_frame->setWidget(nullptr);
        return false;
    }

private:
    QFocusFrame *m_frame;
};

} // namespace

void follow(QWidget *control) {
    new Follower(control);
}

} // namespace FocusMark
