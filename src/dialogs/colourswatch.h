#pragma once

#include <QFrame>

// A sunken box filled with one colour (0x00BBGGRR); a click on it asks for another colour.
class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget *parent = nullptr);

    qint32 colour() const { return m_colour; }
    void setColour(qint32 bgr);

Q_SIGNALS:
    void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qint32 m_colour = 0;
    bool m_pressed = false;
};
