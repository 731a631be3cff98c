#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;

// The search line over the open list: the words typed, and how many headlines hold them. Its
// keys are its own: Enter opens, Esc ends the search, and the keys that move through a list
// (up, down, a page up or down) move through the list under it, so that a person can type, pick
// a headline and open it without leaving the line. None of them reaches the bar, whose Enter
// opens the ticker's headline.
class SearchLine : public QWidget {
    Q_OBJECT
public:
    explicit SearchLine(QWidget *parent = nullptr);

    QString text() const;
    // Adds text where the cursor stands, as if it were typed here.
    void type(const QString &text);
    // Empties the line without announcing it.
    void clearQuietly();
    void focusLine();
    // How many headlines match; still is whether the summaries are still being read.
    void showCount(qsizetype count, bool still);
    void hideCount();

    QLineEdit *edit() const { return m_edit; }
    QString countText() const;

Q_SIGNALS:
    void textChanged(const QString &text);
    void entered();
    void cancelled();
    // A key that moves through the list.
    void moveKey(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit;
    QLabel *m_count;
};
