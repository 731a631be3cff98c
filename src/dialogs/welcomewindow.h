#pragma once

#include <QDialog>

class QGridLayout;
class QLabel;
class QPushButton;

// The window a new user meets at the first start of an installed program, before anything is
// fetched: what the bar is, and three ways on. It is modeless and ownerless, like the settings
// dialog; it says which way was taken once, by chosen(), and closing it is the portal's way.
class WelcomeWindow : public QDialog {
    Q_OBJECT
public:
    enum class Choice {
        AddFeed,    // the sources tab, the address field focused
        ImportOpml, // the sources tab's OPML import
        ShowPortal, // the built-in portal page, as without the window
    };

    explicit WelcomeWindow(QWidget *parent = nullptr);
    ~WelcomeWindow() override;

Q_SIGNALS:
    void chosen(WelcomeWindow::Choice choice);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc

private:
    void createControls();
    QPushButton *addWay(QGridLayout *grid, int row, const QString &caption,
                        const QString &explanation, Choice choice);
    void choose(Choice choice);

    QLabel *m_intro;
    QPushButton *m_addFeed;
    QPushButton *m_importOpml;
    QPushButton *m_showPortal;
    bool m_chosen = false;
};
