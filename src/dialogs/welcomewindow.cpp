/*
 * Shows a greeting and three buttons, and turns whichever way the user leaves into one chosen()
 * signal. createControls() builds the texts and has addWay() tie each button to its Choice; a
 * click, the close button and Esc then all end in choose(). There m_chosen lets the first through
 * and drops the rest. The window hides itself but does not delete itself here.
 */
#include "welcomewindow.h"

#include "desktop/appicon.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(const QString &text, QWidget *parent, bool wrapped) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(wrapped);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFont headingFont(QFont font) {
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    return font;
}

} // namespace

// CustomizeWindowHint turns off the default title bar hints, so that just the title and the close
// button asked for here remain.
WelcomeWindow::WelcomeWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Moriwa へようこそ"));
    setWindowIcon(AppIcon::windowIcon());
    createControls();
}

WelcomeWindow::~WelcomeWindow() = default;

// The ways and their explanations, one line each, set the window's width; the other texts wrap
// to it.
void WelcomeWindow::createControls() {
    auto *layout = new QVBoxLayout(this);
    // Holds the window at the layout's size hint, so it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    auto *heading = textLabel(QStringLiteral("Moriwa へようこそ"), this, false);
    heading->setFont(headingFont(font()));
    layout->addWidget(heading);
    m_intro = textLabel(
        QStringLiteral("Moriwa は、ニュースやフィードの見出しを一つずつ流して見せる、"
                       "デスクトップの細いバーです。見出しをダブルクリックすると記事が"
                       "ブラウザで開き、▼ のボタンで見出しの一覧が開きます。"
                       "右クリックでメニューが出ます。\n\n見出しをどこから取るか選んでください。"),
        this, true);
    layout->addWidget(m_intro);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    m_addFeed = addWay(grid, 0, QStringLiteral("フィードを追加"),
                       QStringLiteral("フィードやサイトのアドレスを 設定 → ソース で追加します。"),
                       Choice::AddFeed);
    m_importOpml =
        addWay(grid, 1, QStringLiteral("OPMLファイルを読み込む"),
               QStringLiteral("ほかのリーダーから書き出したフィードの一覧を読み込みます。"),
               Choice::ImportOpml);
    m_showPortal = addWay(grid, 2, QStringLiteral("ポータルを表示する"),
                          QStringLiteral("組み込みのニュースポータルの見出しを表示します。"),
                          Choice::ShowPortal);
    layout->addLayout(grid);
    layout->addWidget(
        textLabel(QStringLiteral(
                      "この画面は最初の起動のときだけ表示されます。閉じるとポータルを表示します。"),
                  this, true));
    // Enter takes this way at first; the other buttons, being autoDefault, each become the default
    // while they have the focus.
    m_addFeed->setDefault(true);
    m_addFeed->setFocus();
}

QPushButton *WelcomeWindow::addWay(QGridLayout *grid, int row, const QString &caption,
                                   const QString &explanation, Choice choice) {
    auto *button = new QPushButton(caption, this);
    button->setAutoDefault(true);
    grid->addWidget(button, row, 0);
    grid->addWidget(textLabel(explanation, this, false), row, 1);
    connect(button, &QPushButton::clicked, this, [this, choice] { choose(choice); });
    return button;
}

// Said once: the window is gone from then on, whichever way it went.
void WelcomeWindow::choose(Choice choice) {
    if (m_chosen)
        return;
    // Set before hide() and the signal: if a slot of chosen() closes the window, closeEvent()
    // calls choose() again, and the flag makes that call return instead of reporting ShowPortal
    // after, say, AddFeed.
    m_chosen = true;
    hide();
    Q_EMIT chosen(choice);
}

void WelcomeWindow::closeEvent(QCloseEvent *event) {
    event->accept();
    choose(Choice::ShowPortal);
}

// QDialog::reject() is not called, so Esc emits neither rejected() nor finished(); choose() does
// the hiding.
void WelcomeWindow::reject() {
    choose(Choice::ShowPortal);
}
