#include "tickerlabel.h"

#include "desktop/scrollsurface.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

TickerLabel::TickerLabel(QWidget *parent)
    : QWidget(parent) {
    init(parent ? ScrollSurface::create(this) : nullptr);
}

TickerLabel::TickerLabel(QWidget *parent, std::unique_ptr<ScrollSurface> surface)
    : QWidget(parent) {
    init(parent ? std::move(surface) : nullptr);
}

void TickerLabel::init(std::unique_ptr<ScrollSurface> surface) {
    // Every pixel is painted by the label, which lets the window blit it when it moves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface = std::move(surface);
    if (m_surface)
        parentWidget()->installEventFilter(this);
    fitToText();
}

TickerLabel::~TickerLabel() = default;

void TickerLabel::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    fitToText();
}

QColor TickerLabel::foreColor() const {
    return palette().color(QPalette::WindowText);
}
QColor TickerLabel::backColor() const {
    return palette().color(QPalette::Window);
}
void TickerLabel::setForeColor(const QColor &colour) {
    setColour(QPalette::WindowText, colour);
}
void TickerLabel::setBackColor(const QColor &colour) {
    setColour(QPalette::Window, colour);
}

void TickerLabel::setColour(QPalette::ColorRole role, const QColor &colour) {
    QPalette p = palette();
    p.setColor(role, colour);
    setPalette(p);
}

int TickerLabel::captionLeft() const {
    return m_surface ? m_captionLeft : x();
}

int TickerLabel::captionWidth() const {
    return m_surface ? m_captionWidth : width();
}

void TickerLabel::moveCaption(int left) {
    if (!m_surface) {
        move(left, y());
        return;
    }
    if (left == m_captionLeft)
        return;
    m_captionLeft = left;
    placeOnSurface();
}

bool TickerLabel::isCaptionHidden() const {
    return m_surface ? !m_captionShown : isHidden();
}

void TickerLabel::setVisible(bool visible) {
    if (!m_surface) {
        QWidget::setVisible(visible);
        return;
    }
    // The strip stays (the toolkit shows it with its window through here, too); the caption
    // comes and goes.
    QWidget::setVisible(true);
    if (visible == m_captionShown)
        return;
    m_captionShown = visible;
    placeOnSurface();
}

void TickerLabel::placeOnSurface() {
    const qreal ratio = devicePixelRatioF();
    const auto left =
        m_captionShown ? std::optional<int>(int(std::lround(m_captionLeft * ratio))) : std::nullopt;
    if (!m_surface->place(left))
        update(); // not on screen through the surface: the toolkit paints it when it shows
}

QSize TickerLabel::textSize() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

void TickerLabel::fitToText() {
    m_rendered = QPixmap();
    if (!m_surface) {
        resize(textSize());
        update();
        return;
    }
    m_captionWidth = textSize().width();
    spanParent();
    captionChanged();
}

void TickerLabel::spanParent() {
    const int width = parentWidget() ? parentWidget()->width() : textSize().width();
    setGeometry(0, y(), width, textSize().height());
}

// The caption is rendered once per change of text, font or colour, never per move.
void TickerLabel::captionChanged() {
    // Asking for the ratio goes through the screen: it is read here, not on every move.
    m_ratio = devicePixelRatioF();
    m_caption = renderCaption();
    m_surface->setBackground(backColor());
    m_surface->setCaption(m_caption);
    update();
}

QImage TickerLabel::renderCaption() const {
    const qreal ratio = m_ratio;
    const QSize size = textSize();
    QImage image(size * ratio, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(ratio);
    image.fill(backColor());
    QPainter text(&image);
    text.setFont(font());
    text.setPen(foreColor());
    text.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  m_text);
    return image;
}

bool TickerLabel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        spanParent();
    return QWidget::eventFilter(watched, event);
}

void TickerLabel::paintEvent(QPaintEvent *) {
    if (m_surface) {
        // A window moved to a screen of another pixel ratio is painted whole.
        if (devicePixelRatioF() != m_ratio)
            captionChanged();
        // What the surface draws, for whenever the toolkit paints the strip itself.
        QPainter painter(this);
        painter.fillRect(rect(), backColor());
        if (m_captionShown)
            painter.drawImage(m_captionLeft, 0, m_caption);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (m_rendered.isNull() || m_rendered.size() != size() * ratio) {
        m_rendered = QPixmap(size() * ratio);
        m_rendered.setDevicePixelRatio(ratio);
        m_rendered.fill(backColor());
        QPainter text(&m_rendered);
        text.setFont(font());
        text.setPen(foreColor());
        text.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
    }
    QPainter(this).drawPixmap(0, 0, m_rendered);
}

void TickerLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        fitToText();
    else if (event->type() == QEvent::PaletteChange && m_surface)
        captionChanged();
    else if (event->type() == QEvent::PaletteChange)
        m_rendered = QPixmap();
    QWidget::changeEvent(event);
}

bool TickerLabel::onCaption(const QPoint &position) const {
    return !m_surface || (m_captionShown && position.x() >= m_captionLeft &&
                          position.x() < m_captionLeft + m_captionWidth);
}

void TickerLabel::mousePressEvent(QMouseEvent *event) {
    if (!onCaption(event->position().toPoint())) {
        event->ignore(); // beside the caption: the bar's own press
        return;
    }
    // Handled here: the press must not reach the window behind the label as well.
    event->accept();
    Q_EMIT MouseDown(event->button());
}

void TickerLabel::mouseDoubleClickEvent(QMouseEvent *event) {
    if (!onCaption(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
}
