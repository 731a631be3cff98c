#include "welcomewindow.h"

#include "desktop/appicon.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Wide enough for the explanations on two lines at most, narrow enough to stay a small window.
constexpr int TextWidthChars = 34;

QLabel *wrappedLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

WelcomeWindow::WelcomeWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Moriwa へようこそ"));
    setWindowIcon(AppIcon::windowIcon());
    createControls();
}

WelcomeWindow::~WelcomeWindow() = default;

void WelcomeWindow::createControls() {
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_intro = wrappedLabel(
        QStringLiteral("Moriwa は、ニュースやフィードの見出しを一つずつ流して見せる、"
                       "デスクトップの細いバーです。見出しをダブルクリックすると記事が"
                       "ブラウザで開き、▼ のボタンで見出しの一覧が開きます。"
                       "右クリックでメニューが出ます。\n\n見出しをどこから取るか選んでください。"),
        this);
    m_intro->setMinimumWidth(fontMetrics().averageCharWidth() * TextWidthChars * 2);
    layout->addWidget(m_intro);

    auto *grid = new QGridLayout;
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
    layout->addWidget(wrappedLabel(
        QStringLiteral(
            "この画面は最初の起動のときだけ表示されます。閉じるとポータルを表示します。"),
        this));
    m_addFeed->setDefault(true);
    m_addFeed->setFocus();
}

QPushButton *WelcomeWindow::addWay(QGridLayout *grid, int row, const QString &caption,
                                   const QString &explanation, Choice choice) {
    auto *button = new QPushButton(caption, this);
    button->setAutoDefault(true);
    grid->addWidget(button, row, 0);
    grid->addWidget(wrappedLabel(explanation, this), row, 1);
    connect(button, &QPushButton::clicked, this, [this, choice] { choose(choice); });
    return button;
}

// Said once: the window is gone from then on, whichever way it went.
void WelcomeWindow::choose(Choice choice) {
    if (m_chosen)
        return;
    m_chosen = true;
    hide();
    Q_EMIT chosen(choice);
}

void WelcomeWindow::closeEvent(QCloseEvent *event) {
    event->accept();
    choose(Choice::ShowPortal);
}

void WelcomeWindow::reject() {
    choose(Choice::ShowPortal);
}
