#pragma once

#include <QWidget>
#include <functional>

// A round's progress along the bar's lower edge: a line one pixel high, in the ticker's text
// colour, as long as the part of the round done. It lies below the ticker's strip, so a step of
// the ticker never touches it; it is drawn again only when the count changes (or the bar's
// edge or the colour does).
class ProgressLine : public QWidget {
    Q_OBJECT
public:
    // `edge` gives the row it runs along, in the parent's pixels (its height is not used);
    // `colour` the ticker's text colour.
    ProgressLine(QWidget *parent, std::function<QRect()> edge, std::function<QColor()> colour);

    // Shows `done` of `total`; total 0 hides the line.
    void setProgress(qsizetype done, qsizetype total);
    void clear() { setProgress(0, 0); }
    // The colour or the bar's edge changed.
    void follow();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect lineRect() const;

    std::function<QRect()> m_edge;
    std::function<QColor()> m_colour;
    qsizetype m_done = 0;
    qsizetype m_total = 0;
};
