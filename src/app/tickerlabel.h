#pragma once

#include <QPixmap>
#include <QWidget>

// Label1: a one-line label that sizes itself to its text. The ticker moves it by a step many
// times a second, so the rendered text is kept in a pixmap and a move only blits it.
class TickerLabel : public QWidget {
    Q_OBJECT
public:
    explicit TickerLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor foreColor() const;
    QColor backColor() const;
    void setForeColor(const QColor &colour);
    void setBackColor(const QColor &colour);

Q_SIGNALS:
    void DblClick();
    void MouseDown(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fitToText();
    void setColour(QPalette::ColorRole role, const QColor &colour);

    QString m_text;
    QPixmap m_rendered;
};
