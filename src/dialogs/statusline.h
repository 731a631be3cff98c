#pragma once

#include <QLabel>

// One line that says what an action turned out to be. It keeps its line when empty, so that the
// controls under it do not move when a text appears; a text longer than the line is elided and
// its tip holds it whole. It takes the width its layout gives it and asks for none of its own, so
// that a long address never widens the dialog.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(Qt::TextElideMode mode, QWidget *parent = nullptr);

    void setStatus(const QString &text);
    QString status() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showElided();

    QString m_text;
    Qt::TextElideMode m_mode;
};
