#include "sourcespane.h"

#include "desktop/twips.h"
#include "dialogs/accountdialog.h"
#include "dialogs/form2layout.h"
#include "feeds/accountoutcomes.h"
#include "platform/messagebox.h"

#include "feeds/sourcefailures.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

void warn(const QString &text) {
    MessageBox::show(text, MessageBox::Icon::Critical);
}

QPushButton *button(const QString &caption, QWidget *parent, double left, double top,
                    double width) {
    auto *b = new QPushButton(caption, parent);
    Form2Layout::place(b, left, top, width, 375);
    return b;
}

QLabel *label(const QString &caption, QWidget *parent, double left, double top) {
    auto *l = new QLabel(caption, parent);
    Form2Layout::place(l, left, top, 600, 300);
    return l;
}

} // namespace

SourcesPane::SourcesPane(QWidget *parent)
    : QGroupBox(QStringLiteral("ソース"), parent) {
    createControls();
    connectEvents();
}

void SourcesPane::createControls() {
    List1 = new QTreeWidget(this);
    List1->setColumnCount(3);
    List1->setHeaderLabels(
        {QStringLiteral("名前"), QStringLiteral("URL"), QStringLiteral("フォルダ")});
    List1->setRootIsDecorated(false);
    List1->setAllColumnsShowFocus(true);
    List1->setUniformRowHeights(true);
    List1->header()->setStretchLastSection(true);
    // A long address keeps its host and its end in view; its tip holds the whole of it.
    List1->setTextElideMode(Qt::ElideMiddle);
    Form2Layout::place(List1, 120, 300, 3030, 1170);
    List1->setColumnWidth(0, List1->width() / 3);

    // One line on what an address added turned out to be, and the page's other feeds.
    m_status = new QLabel(this);
    Form2Layout::place(m_status, 120, 1530, 3030, 300);
    m_status->setTextFormat(Qt::PlainText);
    m_found = new QComboBox(this);
    Form2Layout::place(m_found, 1680, 1500, 1470, 330);
    m_found->hide();

    Up = button(QStringLiteral("上へ"), this, 3240, 300, 975);
    Down = button(QStringLiteral("下へ"), this, 3240, 720, 975);
    Remove = button(QStringLiteral("削除"), this, 3240, 1140, 975);

    m_urlLabel = label(QStringLiteral("URL"), this, 120, 1935);
    Text1 = new QLineEdit(this);
    Form2Layout::place(Text1, 720, 1905, 2430, 330);
    Add = button(QStringLiteral("追加"), this, 3240, 1890, 975);

    m_nameLabel = label(QStringLiteral("名前"), this, 120, 2355);
    Text2 = new QLineEdit(this);
    Text2->setPlaceholderText(QStringLiteral("空欄: フィードの題名"));
    Form2Layout::place(Text2, 720, 2325, 2430, 330);
    Rename = button(QStringLiteral("名前変更"), this, 3240, 2310, 975);

    Import = button(QStringLiteral("読み込み.."), this, 120, 2730, 1080);
    Export = button(QStringLiteral("書き出し.."), this, 1290, 2730, 1080);
    AddAccount = button(QStringLiteral("アカウント追加.."), this, 2460, 2730, 1755);
    selectionChanged();
}

void SourcesPane::connectEvents() {
    connect(List1, &QTreeWidget::itemSelectionChanged, this, &SourcesPane::selectionChanged);
    connect(Add, &QPushButton::clicked, this, &SourcesPane::addClicked);
    // Enter in the address field adds it, rather than confirming the whole dialog.
    Text1->installEventFilter(this);
    connect(Remove, &QPushButton::clicked, this, &SourcesPane::removeClicked);
    connect(Rename, &QPushButton::clicked, this, &SourcesPane::renameClicked);
    connect(Up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(Down, &QPushButton::clicked, this, [this] { move(1); });
    connect(Import, &QPushButton::clicked, this, &SourcesPane::importClicked);
    connect(m_found, &QComboBox::currentIndexChanged, this, &SourcesPane::chooseFound);
    connect(Export, &QPushButton::clicked, this, &SourcesPane::exportClicked);
    connect(AddAccount, &QPushButton::clicked, this, &SourcesPane::addAccountClicked);
}

// Laid out for its designed size (4335 x 3135 twips); more room goes to the list, and what stands
// right of it or under it moves along.
void SourcesPane::resizeEvent(QResizeEvent *event) {
    QGroupBox::resizeEvent(event);
    const int extraWidth = qMax(0, width() - Twips::toPixelsX(4335));
    const int extraHeight = qMax(0, height() - Twips::toPixelsY(3135));
    List1->resize(Twips::toPixelsX(3030) + extraWidth, Twips::toPixelsY(1170) + extraHeight);
    m_status->setGeometry(m_status->x(), Twips::toPixelsY(1530) + extraHeight,
                          Twips::toPixelsX(3030) + extraWidth, m_status->height());
    m_found->move(Twips::toPixelsX(1680) + extraWidth, Twips::toPixelsY(1500) + extraHeight);
    showStatus(m_status->toolTip());
    for (QWidget *right :
         {static_cast<QWidget *>(Up), static_cast<QWidget *>(Down), static_cast<QWidget *>(Remove)})
        right->move(Twips::toPixelsX(3240) + extraWidth, right->y());
    const QList<std::pair<QWidget *, int>> below{
        {Text1, 1905},  {Add, 1890},    {Text2, 2325},      {Rename, 2310},
        {Import, 2730}, {Export, 2730}, {m_urlLabel, 1935}, {m_nameLabel, 2355}};
    for (const auto &[widget, top] : below)
        widget->move(widget->x(), Twips::toPixelsY(top) + extraHeight);
    for (QWidget *field : {static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text2)})
        field->resize(Twips::toPixelsX(2430) + extraWidth, field->height());
    for (QWidget *button : {static_cast<QWidget *>(Add), static_cast<QWidget *>(Rename)})
        button->move(Twips::toPixelsX(3240) + extraWidth, button->y());
}

bool SourcesPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addClicked();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void SourcesPane::setEntries(const QList<SourceEntry> &entries,
                             const QHash<QString, QString> &feedTitles) {
    m_feedTitles = feedTitles;
    List1->clear();
    for (const SourceEntry &entry : entries.first(qMin(entries.size(), MaxEntries)))
        appendRow(entry);
    Text1->clear();
    Text2->clear();
    selectionChanged();
}

QList<SourceEntry> SourcesPane::entries() const {
    QList<SourceEntry> list;
    list.reserve(List1->topLevelItemCount());
    for (int row = 0; row < List1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = List1->topLevelItem(row);
        if (!isAccountRow(item))
            list.append({item->data(0, Qt::UserRole).toString(), item->text(1),
                         item->data(1, Qt::UserRole).value<SourceOutline>()});
    }
    return list;
}

// The row keeps the rest of the source's outline (its folders shown in a column of their own).
void SourcesPane::appendRow(const SourceEntry &entry) {
    const QString folder = entry.outline.folder.join(QStringLiteral(" / "));
    auto *item = new QTreeWidgetItem(List1, {QString(), entry.url, folder});
    item->setData(1, Qt::UserRole, QVariant::fromValue(entry.outline));
    item->setToolTip(1, entry.url);
    item->setToolTip(2, folder);
    showName(item, entry.name);
}

// The name the user gave, or greyed, the name that applies meanwhile: its folder's, else the
// feed's own title.
void SourcesPane::showName(QTreeWidgetItem *item, const QString &name) {
    item->setData(0, Qt::UserRole, name);
    const QStringList folder = item->data(1, Qt::UserRole).value<SourceOutline>().folder;
    const bool byFolder = name.isEmpty() && !folder.isEmpty() && !folder.constLast().isEmpty();
    const QString title = !name.isEmpty() ? QString()
                          : byFolder      ? folder.constLast()
                                          : m_feedTitles.value(item->text(1));
    const QString source =
        byFolder ? QStringLiteral("フォルダの名前: ") : QStringLiteral("フィードの題名: ");
    item->setText(0, title.isEmpty() ? name : title);
    item->setToolTip(0, title.isEmpty() ? name : source + title);
    item->setForeground(0, title.isEmpty() ? palette().text() : palette().placeholderText());
}

int SourcesPane::selectedRow() const {
    const QList<QTreeWidgetItem *> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->indexOfTopLevelItem(selected.constFirst());
}

void SourcesPane::select(int row) {
    if (QTreeWidgetItem *item = List1->topLevelItem(row)) {
        List1->setCurrentItem(item);
        item->setSelected(true);
    }
}

bool SourcesPane::isListed(const QString &url) const {
    for (int row = 0; row < List1->topLevelItemCount(); ++row) {
        if (List1->topLevelItem(row)->text(1) == url)
            return true;
    }
    return false;
}

// The buttons that need a row are enabled only with one; the name field shows the row's name,
// ready for renaming.
void SourcesPane::selectionChanged() {
    const int row = selectedRow();
    Remove->setEnabled(row >= 0);
    Rename->setEnabled(row >= 0);
    Up->setEnabled(row > 0);
    Down->setEnabled(row >= 0 && row < List1->topLevelItemCount() - 1);
    if (row >= 0)
        Text2->setText(List1->topLevelItem(row)->data(0, Qt::UserRole).toString());
}

void SourcesPane::addClicked() {
    const QString url = Text1->text().trimmed();
    if (!isWebAddress(url)) {
        warn(QStringLiteral("URLは http:// か https:// で始まる形で入力してください"));
        return;
    }
    if (isListed(url)) {
        warn(QStringLiteral("このURLは既に登録されています"));
        return;
    }
    if (List1->topLevelItemCount() >= MaxEntries) {
        warn(QStringLiteral("これ以上ソースを追加できません"));
        return;
    }
    const QString name = Text2->text().trimmed();
    if (!m_format.check) {
        addEntry(name, url);
        return;
    }
    // A site's address leads to its feed: the address is looked at before it is added.
    Add->setEnabled(false);
    showStatus(QStringLiteral("確認しています: ") + url);
    m_found->hide();
    QPointer<SourcesPane> self(this);
    m_format.check(url, [self, name, url](const CheckedSource &checked) {
        if (self)
            self->takeChecked(name, url, checked);
    });
}

void SourcesPane::addEntry(const QString &name, const QString &url) {
    appendRow({name, url});
    Text1->clear();
    select(List1->topLevelItemCount() - 1);
}

// What the address turned out to be, in one line: the feed added, or why nothing was.
void SourcesPane::takeChecked(const QString &name, const QString &url,
                              const CheckedSource &checked) {
    Add->setEnabled(true);
    if (checked.feeds.isEmpty() && checked.answered) {
        showStatus(QStringLiteral("フィードが見つかりませんでした: ") + url);
        return;
    }
    if (checked.feeds.isEmpty()) {
        addEntry(name, url);
        showStatus(QStringLiteral("確認できないまま追加しました（%1）")
                       .arg(SourceFailures::tip(checked.failure)));
        return;
    }
    const QString feed = checked.feeds.first();
    if (isListed(feed) || List1->topLevelItemCount() >= MaxEntries) {
        showStatus(QStringLiteral("このフィードは既に登録されています: ") + feed);
        return;
    }
    if (!checked.title.isEmpty())
        m_feedTitles.insert(feed, checked.title);
    addEntry(name, feed);
    showStatus(feed == url ? QStringLiteral("フィードを追加しました: ") + feed
                           : QStringLiteral("このページのフィードを追加しました: ") + feed);
    offerOthers(checked);
}

// Several feeds on one page: the others can be chosen in place of the first.
void SourcesPane::offerOthers(const CheckedSource &checked) {
    if (checked.feeds.size() < 2)
        return;
    const QSignalBlocker quiet(m_found);
    m_found->clear();
    m_found->addItems(checked.feeds);
    m_found->setToolTip(QStringLiteral("このページのほかのフィード"));
    m_found->show();
    m_foundRow = List1->topLevelItem(List1->topLevelItemCount() - 1);
    m_foundTitle = checked.title;
}

void SourcesPane::chooseFound(int index) {
    const QString feed = m_found->itemText(index);
    const int row = List1->indexOfTopLevelItem(m_foundRow);
    if (row < 0 || feed.isEmpty() || isListed(feed))
        return;
    m_foundRow->setText(1, feed);
    m_foundRow->setToolTip(1, feed);
    if (!m_foundTitle.isEmpty())
        m_feedTitles.insert(feed, m_foundTitle);
    showName(m_foundRow, m_foundRow->data(0, Qt::UserRole).toString());
    showStatus(QStringLiteral("このページのフィードを追加しました: ") + feed);
}

// Elided in the middle to its one line, like the addresses in the list; the tip holds it whole.
void SourcesPane::showStatus(const QString &text) {
    m_status->setToolTip(text);
    m_status->setText(m_status->fontMetrics().elidedText(text, Qt::ElideMiddle, m_status->width()));
}

void SourcesPane::removeClicked() {
    const int row = selectedRow();
    if (row < 0)
        return;
    delete List1->takeTopLevelItem(row);
    select(qMin(row, List1->topLevelItemCount() - 1));
    selectionChanged();
}

void SourcesPane::renameClicked() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // A title another reader gave beside the old name would now contradict the new one.
    QTreeWidgetItem *item = List1->topLevelItem(row);
    SourceOutline outline = item->data(1, Qt::UserRole).value<SourceOutline>();
    outline.attributes.removeIf(
        [](const auto &a) { return a.first.compare(u"title", Qt::CaseInsensitive) == 0; });
    item->setData(1, Qt::UserRole, QVariant::fromValue(outline));
    showName(item, Text2->text().trimmed());
}

void SourcesPane::move(int by) {
    const int row = selectedRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= List1->topLevelItemCount())
        return;
    QTreeWidgetItem *item = List1->takeTopLevelItem(row);
    List1->insertTopLevelItem(to, item);
    List1->clearSelection();
    select(to);
}

namespace {

// An account's row holds its entry and, when added in this dialog, the password typed.
// Qt::UserRole holds a source's own name (the shown text may be its feed's title).
constexpr int AccountUserRole = Qt::UserRole + 2;
constexpr int PasswordRole = Qt::UserRole + 3;

} // namespace

bool SourcesPane::isAccountRow(const QTreeWidgetItem *item) {
    return item->data(0, AccountUserRole).isValid();
}

void SourcesPane::setAccounts(const QList<AccountEdit> &accounts) {
    for (int row = List1->topLevelItemCount() - 1; row >= 0; --row)
        if (isAccountRow(List1->topLevelItem(row)))
            delete List1->takeTopLevelItem(row);
    for (const AccountEdit &account : accounts)
        appendAccountRow(account);
    selectionChanged();
}

QList<AccountEdit> SourcesPane::accounts() const {
    QList<AccountEdit> list;
    for (int row = 0; row < List1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = List1->topLevelItem(row);
        if (isAccountRow(item))
            list.append({{AccountsFile::TinyTinyRss, item->text(1),
                          item->data(0, AccountUserRole).toString()},
                         item->data(0, PasswordRole).toString()});
    }
    return list;
}

void SourcesPane::appendAccountRow(const AccountEdit &account) {
    auto *item = new QTreeWidgetItem(
        List1, {AccountOutcomes::accountName(account.entry), account.entry.server});
    item->setData(0, AccountUserRole, account.entry.user);
    item->setData(0, PasswordRole, account.password);
    item->setToolTip(0, QStringLiteral("アカウント"));
    item->setToolTip(1, account.entry.server);
}

void SourcesPane::addAccountClicked() {
    AccountDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const AccountEdit added = dialog.account();
    for (const AccountEdit &known : accounts()) {
        if (known.entry.sameAccount(added.entry)) {
            warn(QStringLiteral("このアカウントは既に登録されています"));
            return;
        }
    }
    appendAccountRow(added);
    select(List1->topLevelItemCount() - 1);
}
