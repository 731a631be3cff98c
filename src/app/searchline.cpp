/*
 * Puts a text field and a match count in one row and sorts the field's key presses. An event
 * filter turns Enter, Esc and the list keys into signals and leaves the rest to the field, whose
 * changes are passed on as textChanged. The searching and the list are left to whoever connects to
 * these signals.
 */
#include "searchline.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString Placeholder = QStringLiteral("見出しを検索");

bool movesThroughList(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

} // namespace

SearchLine::SearchLine(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_count(new QLabel(this)) {
    m_edit->setPlaceholderText(Placeholder);
    m_edit->setAccessibleName(Placeholder);
    m_edit->setClearButtonEnabled(true);
    // The filter sees a key before the field does, which would otherwise act on some of them
    // itself.
    m_edit->installEventFilter(this);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_edit, 1);
    row->addWidget(m_count);
    setFocusProxy(m_edit);
    // The line stands over the list in the desktop's colours, not in the bar's.
    QPalette colours = palette();
    for (const auto role : {QPalette::Window, QPalette::WindowText})
        colours.setColor(role, QApplication::palette().color(role));
    setPalette(colours);
    setAutoFillBackground(true);
    connect(m_edit, &QLineEdit::textChanged, this, &SearchLine::textChanged);
}

QString SearchLine::text() const {
    return m_edit->text();
}

// Replaces selected text, if any, and announces the change through textChanged.
void SearchLine::type(const QString &text) {
    m_edit->insert(text);
}

void SearchLine::clearQuietly() {
    // Blocks the field's own signal, from which textChanged is relayed.
    const QSignalBlocker quiet(m_edit);
    m_edit->clear();
}

void SearchLine::focusLine() {
    m_edit->setFocus(Qt::ShortcutFocusReason);
}

void SearchLine::showCount(qsizetype count, bool still) {
    QString text = QStringLiteral("%1 件").arg(count);
    if (still)
        text += QStringLiteral(" (読み込み中)");
    m_count->setText(text);
    m_count->show();
}

void SearchLine::hideCount() {
    m_count->clear();
    m_count->hide();
}

// Asks whether the count itself is hidden, so the answer holds even while the whole line or its
// window is not shown.
QString SearchLine::countText() const {
    return m_count->isVisibleTo(this) ? m_count->text() : QString();
}

bool SearchLine::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        Q_EMIT entered();
    } else if (key->key() == Qt::Key_Escape) {
        Q_EMIT cancelled();
    } else if (movesThroughList(key->key())) {
        // The event lives only as long as this delivery: a receiver must use it at once, not keep
        // it.
        Q_EMIT moveKey(key);
    } else {
        // Not consumed: the field handles the key as ordinary typing.
        return false;
    }
    return true;
}
