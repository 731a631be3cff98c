#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <memory>

class ScrollSurface;

// Label1: a one-line label that sizes itself to its text. The ticker moves it by a step many
// times a second, so the rendered text is kept in a pixmap and a move only blits it.
//
// Where the window system lets the caption be drawn outside the widget repaint path (a
// ScrollSurface, chosen when the label is made), the widget instead spans its parent's width as a
// strip and the caption moves inside it: placing it costs one copy on the display server and no
// widget geometry, painting or flush. The caption's place, width and visibility are then the
// label's (captionLeft(), captionWidth(), isCaptionHidden(), setVisible()); a press beside the
// caption goes to the window behind, as it would with the label sized to its text.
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

    // The caption in the parent's coordinates, in pixels.
    int captionLeft() const;
    int captionWidth() const;
    // Any pixel offset, not only whole ticks.
    void moveCaption(int left);
    bool isCaptionHidden() const;
    void setVisible(bool visible) override;
    bool drawsOnSurface() const { return m_surface != nullptr; }

Q_SIGNALS:
    void DblClick();
    void MouseDown(Qt::MouseButton button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void init(std::unique_ptr<ScrollSurface> surface);
    void fitToText();
    void setColour(QPalette::ColorRole role, const QColor &colour);
    QSize textSize() const;
    QImage renderCaption() const;
    void spanParent();
    void captionChanged();
    void placeOnSurface();
    bool onCaption(const QPoint &position) const;

    QString m_text;
    QPixmap m_rendered;
    // Only with a surface:
    std::unique_ptr<ScrollSurface> m_surface;
    QImage m_caption;
    qreal m_ratio = 1; // the device pixel ratio the caption is rendered at
    int m_captionLeft = 0;
    int m_captionWidth = 0;
    bool m_captionShown = true;
};
