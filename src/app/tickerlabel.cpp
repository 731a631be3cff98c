#include "tickerlabel.h"

#include "desktop/backingstorescroll.h"
#include "desktop/scrollsurface.h"
#include "desktop/uncoveredpart.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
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
    // Every pixel is painted by the label, which lets the backing store scroll it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface = std::move(surface);
    if (parentWidget())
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

void TickerLabel::setHighlight(std::optional<QColor> colour, bool bold) {
    if (colour == m_highlight && bold == m_highlightBold)
        return;
    m_highlight = colour;
    m_highlightBold = bold;
    fitToText(); // bold text is wider
}

QFont TickerLabel::captionFont() const {
    if (!m_highlightBold)
        return font();
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

void TickerLabel::setColour(QPalette::ColorRole role, const QColor &colour) {
    QPalette p = palette();
    p.setColor(role, colour);
    setPalette(p);
}

void TickerLabel::moveCaption(int left) {
    if (left == m_captionLeft)
        return;
    const int from = m_captionLeft;
    m_captionLeft = left;
    if (m_surface)
        placeOnSurface();
    else if (m_captionShown)
        scrollCaption(from);
}

void TickerLabel::repaintLater(const QRect &rect) {
    m_repaintPending = true;
    update(rect);
}

void TickerLabel::setVisible(bool visible) {
    // The strip stays (the toolkit shows it with its window through here, too); the caption
    // comes and goes.
    QWidget::setVisible(true);
    if (visible == m_captionShown)
        return;
    m_captionShown = visible;
    if (m_surface)
        placeOnSurface();
    else
        repaintLater(captionRect());
}

void TickerLabel::placeOnSurface() {
    // The ratio the caption was rendered at: asking the window for it goes through the screen on
    // every step, and a window moved to a screen of another ratio is painted (and the caption
    // rendered again) anyway.
    const qreal ratio = m_ratio;
    const auto left =
        m_captionShown ? std::optional<int>(int(std::lround(m_captionLeft * ratio))) : std::nullopt;
    if (!m_surface->place(left))
        update(); // not on screen through the surface: the toolkit paints it when it shows
}

// What is drawn already moves with the caption: the window's backing store copies it (on X11
// inside Qt's pixmap on the server) and only the column left open is painted and sent, at once;
// where it cannot, the widget scrolls through the toolkit, which paints that column on its next
// turn. Qt repaints the whole area instead where a sibling covers part of it, so only the
// uncovered parts scroll; under the drop-down button and the handle the caption stays as it was,
// as on the surface, until Qt paints them. Only the columns the caption covers before or after
// the step change.
void TickerLabel::scrollCaption(int from) {
    const int dx = m_captionLeft - from;
    const QRect covered = captionRect() | captionRect().translated(-dx, 0);
    // A new caption or colour not painted yet: drawn now, the window would show the old one
    // moved until then.
    if (m_repaintPending) {
        update(covered);
        return;
    }
    const auto paint = [this](QPaintDevice *device, const QPoint &origin, const QRect &open) {
        paintOpen(device, origin, open);
    };
    for (const QRect &part : uncovered()) {
        const QRect area = part & covered;
        if (!area.isEmpty() && !scrollInBackingStore(this, area, dx, paint))
            scroll(dx, 0, area);
    }
}

// The columns a step leaves open, written straight into the backing store's pixels where they
// are plain 32-bit ones at the caption's own ratio (setting up a painter costs more than the
// column), else through a painter.
void TickerLabel::paintOpen(QPaintDevice *device, const QPoint &origin, const QRect &open) const {
    if (device->devType() == QInternal::Image &&
        copyOpen(*static_cast<QImage *>(device), origin, open))
        return;
    QPainter painter(device);
    painter.translate(origin);
    painter.setClipRect(open);
    paintStrip(painter, open);
}

bool TickerLabel::copyOpen(QImage &image, const QPoint &origin, const QRect &open) const {
    const QImage::Format format = image.format();
    if (m_ratio != 1 || image.devicePixelRatio() != 1 ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied))
        return false;
    const QRect target = open.translated(origin) & image.rect();
    if (target.isEmpty())
        return true;
    // The caption's columns in the image's coordinates; the rest of each row is background.
    const int captionLeft = origin.x() + m_captionLeft;
    const bool ink = m_captionShown && !m_caption.isNull();
    const int inkLeft =
        ink ? std::clamp(captionLeft, target.left(), target.right() + 1) : target.right() + 1;
    const int inkRight =
        ink ? std::clamp(captionLeft + int(m_caption.width()), inkLeft, target.right() + 1)
            : inkLeft;
    uchar *const bits = image.bits();
    for (int y = target.top(); y <= target.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(bits + qsizetype(y) * image.bytesPerLine());
        const int captionY = y - origin.y();
        // opaque: the same word in all three formats
        std::fill(row + target.left(), row + inkLeft, m_background);
        if (inkRight > inkLeft && captionY < m_caption.height()) {
            const auto *caption = reinterpret_cast<const QRgb *>(m_caption.constScanLine(captionY));
            std::copy(caption + (inkLeft - captionLeft), caption + (inkRight - captionLeft),
                      row + inkLeft);
        } else {
            std::fill(row + inkLeft, row + inkRight, m_background);
        }
        std::fill(row + inkRight, row + target.right() + 1, m_background);
    }
    return true;
}

QRect TickerLabel::captionRect() const {
    return {m_captionLeft, 0, m_captionWidth, height()};
}

const QRegion &TickerLabel::uncovered() {
    if (m_uncoveredValid)
        return m_uncovered;
    m_uncovered = uncoveredPart(this);
    m_uncoveredValid = true;
    // A sibling that moves, resizes, shows, hides or is raised changes it (a filter installed
    // twice is one filter).
    if (parentWidget()) {
        for (QObject *child : parentWidget()->children()) {
            if (child != this && child->isWidgetType())
                child->installEventFilter(this);
        }
    }
    return m_uncovered;
}

QSize TickerLabel::textSize() const {
    const QFontMetrics metrics(captionFont());
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

void TickerLabel::fitToText() {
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
    m_background = backColor().rgb();
    if (m_surface) {
        m_surface->setBackground(backColor());
        m_surface->setCaption(m_caption);
    }
    repaintLater(rect());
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
    text.setFont(captionFont());
    text.setPen(m_highlight.value_or(foreColor()));
    text.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  m_text);
    return image;
}

bool TickerLabel::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (watched == parentWidget()) {
        if (type == QEvent::Resize)
            spanParent();
        else if (type == QEvent::ChildAdded || type == QEvent::ChildRemoved)
            m_uncoveredValid = false;
    } else if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
               type == QEvent::Hide || type == QEvent::ZOrderChange) {
        m_uncoveredValid = false; // a sibling's
    }
    return QWidget::eventFilter(watched, event);
}

void TickerLabel::moveEvent(QMoveEvent *event) {
    m_uncoveredValid = false;
    QWidget::moveEvent(event);
}

void TickerLabel::resizeEvent(QResizeEvent *event) {
    m_uncoveredValid = false;
    QWidget::resizeEvent(event);
}

void TickerLabel::paintEvent(QPaintEvent *event) {
    m_repaintPending = false; // what was asked for is painted with this
    // A window moved to a screen of another pixel ratio is painted whole.
    if (devicePixelRatioF() != m_ratio)
        captionChanged();
    // What the surface draws, for whenever the toolkit paints the strip itself.
    QPainter painter(this);
    paintStrip(painter, event->rect());
}

void TickerLabel::paintStrip(QPainter &painter, const QRect &dirty) const {
    painter.fillRect(dirty, backColor());
    const QRect ink = m_captionShown ? dirty & captionRect() : QRect();
    if (ink.isEmpty())
        return;
    const QPointF source = QPointF(ink.topLeft() - QPoint(m_captionLeft, 0)) * m_ratio;
    painter.drawImage(ink.topLeft(), m_caption, QRectF(source, QSizeF(ink.size()) * m_ratio));
}

void TickerLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        fitToText();
    else if (event->type() == QEvent::PaletteChange)
        captionChanged();
    QWidget::changeEvent(event);
}

bool TickerLabel::onCaption(const QPoint &position) const {
    return m_captionShown && position.x() >= m_captionLeft &&
           position.x() < m_captionLeft + m_captionWidth;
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
