#pragma once

#include <optional>

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

class QPaintDevice;
class QPainter;
class ScrollSurface;

// Label1: the ticker's one-line caption. The widget spans its parent's width as a strip and the
// caption moves inside it, so a step changes no widget geometry. The caption is rendered once per
// change of text, font or colour; a step then only moves what is already drawn:
// - where the window system lets the caption be drawn outside the widget repaint path (a
//   ScrollSurface, chosen when the label is made), placing it is one copy on the display server;
// - elsewhere the strip scrolls its uncovered part through Qt's backing store (on X11 a copy
//   inside Qt's pixmap on the server), and only the column the caption uncovers is painted.
// The caption's place, width and visibility are the label's (captionLeft(), captionWidth(),
// isCaptionHidden(), setVisible()); a press beside the caption goes to the window behind, as it
// would with a label sized to its text.
class TickerLabel : public QWidget {
    Q_OBJECT
public:
    explicit TickerLabel(QWidget *parent = nullptr);
    // With the surface given (none: Qt's path) instead of the one the window system offers.
    TickerLabel(QWidget *parent, std::unique_ptr<ScrollSurface> surface);
    ~TickerLabel() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor foreColor() const;
    QColor backColor() const;
    void setForeColor(const QColor &colour);
    void setBackColor(const QColor &colour);
    // A headline rule's highlight: its colour in place of the fore colour, bold when asked;
    // none: the label's own.
    void setHighlight(std::optional<QColor> colour, bool bold);

    // The caption in the parent's coordinates, in pixels.
    int captionLeft() const { return m_captionLeft; }
    int captionWidth() const { return m_captionWidth; }
    // Any pixel offset, not only whole ticks.
    void moveCaption(int left);
    bool isCaptionHidden() const { return !m_captionShown; }
    void setVisible(bool visible) override;
    bool drawsOnSurface() const { return m_surface != nullptr; }

Q_SIGNALS:
    void DblClick();
    void MouseDown(Qt::MouseButton button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void init(std::unique_ptr<ScrollSurface> surface);
    QFont captionFont() const;
    std::optional<QColor> m_highlight;
    bool m_highlightBold = false;
    void fitToText();
    void setColour(QPalette::ColorRole role, const QColor &colour);
    QSize textSize() const;
    QImage renderCaption() const;
    void spanParent();
    void captionChanged();
    void placeOnSurface();
    void scrollCaption(int from);
    void repaintLater(const QRect &rect);
    void paintStrip(QPainter &painter, const QRect &dirty) const;
    void paintOpen(QPaintDevice *device, const QPoint &origin, const QRect &open) const;
    bool copyOpen(QImage &image, const QPoint &origin, const QRect &open) const;
    QRect captionRect() const;
    const QRegion &uncovered();
    bool onCaption(const QPoint &position) const;

    QString m_text;
    std::unique_ptr<ScrollSurface> m_surface; // none: Qt's path
    QImage m_caption;
    QRgb m_background = 0; // backColor(), which asks the style whether the window is active
    qreal m_ratio = 1;     // the device pixel ratio the caption is rendered at
    int m_captionLeft = 0;
    int m_captionWidth = 0;
    bool m_captionShown = true;
    bool m_repaintPending = false; // an update() of the strip not yet painted
    // Qt's path: the part of the strip no sibling covers, kept until a widget moves.
    QRegion m_uncovered;
    bool m_uncoveredValid = false;
};
