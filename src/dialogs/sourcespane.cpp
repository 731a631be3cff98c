#include "sourcespane.h"

#include "desktop/twips.h"
#include "dialogs/accountdialog.h"
#include "dialogs/statusline.h"
#include "feeds/accountoutcomes.h"
#include "platform/messagebox.h"

#include "feeds/sourcefailures.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

void warn(const QString &text) {
    MessageBox::show(text, MessageBox::Icon::Critical);
}

QPushButton *button(const QString &caption, QWidget *parent) {
    return new QPushButton(caption, parent);
}

// A row's status: what adding its address turned out to be. Clear of the roles the rows' other
// data take (Qt::UserRole and the accounts' below).
constexpr int StatusRole = Qt::UserRole + 16;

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
    List1->header()->setStretchLastSection(false);
    // A long address keeps its host and its end in view; its tip holds the whole of it.
    List1->setTextElideMode(Qt::ElideMiddle);

    // One line on what an address added turned out to be, and the page's other feeds.
    m_status = new StatusLine(Qt::ElideMiddle, this);
    m_found = new QComboBox(this);
    m_found->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_found->setMinimumContentsLength(16);
    m_found->hide();

    Up = button(QStringLiteral("上へ"), this);
    Down = button(QStringLiteral("下へ"), this);
    Remove = button(QStringLiteral("削除"), this);
    m_urlLabel = new QLabel(QStringLiteral("URL"), this);
    Text1 = new QLineEdit(this);
    Add = button(QStringLiteral("追加"), this);
    m_nameLabel = new QLabel(QStringLiteral("名前"), this);
    Text2 = new QLineEdit(this);
    Text2->setPlaceholderText(QStringLiteral("空欄: フィードの題名"));
    Rename = button(QStringLiteral("名前変更"), this);
    Import = button(QStringLiteral("読み込み.."), this);
    Export = button(QStringLiteral("書き出し.."), this);
    AddAccount = button(QStringLiteral("アカウント追加.."), this);
    layOut();
    selectionChanged();
}

// The list takes every pixel the pane gains; the buttons that act on its rows stand right of it,
// the fields and the file buttons under it, all at their own sizes.
void SourcesPane::layOut() {
    auto *grid = new QGridLayout(this);
    grid->setSpacing(Twips::toPixelsY(60));
    auto *rowButtons = new QVBoxLayout;
    for (QWidget *b : {Up, Down, Remove})
        rowButtons->addWidget(b);
    rowButtons->addStretch();
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_found);
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(Import);
    fileButtons->addWidget(Export);
    fileButtons->addStretch();
    fileButtons->addWidget(AddAccount);
    grid->addWidget(List1, 0, 0, 1, 2);
    grid->addLayout(rowButtons, 0, 2);
    grid->addLayout(statusRow, 1, 0, 1, 2);
    grid->addWidget(m_urlLabel, 2, 0);
    grid->addWidget(Text1, 2, 1);
    grid->addWidget(Add, 2, 2);
    grid->addWidget(m_nameLabel, 3, 0);
    grid->addWidget(Text2, 3, 1);
    grid->addWidget(Rename, 3, 2);
    grid->addLayout(fileButtons, 4, 0, 1, 3);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

void SourcesPane::connectEvents() {
    connect(List1, &QTreeWidget::itemSelectionChanged, this, &SourcesPane::selectionChanged);
    connect(Add, &QPushButton::clicked, this, &SourcesPane::addClicked);
    // Enter in the address field adds it, rather than confirming the whole dialog.
    Text1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);
    connect(Remove, &QPushButton::clicked, this, &SourcesPane::removeClicked);
    connect(Rename, &QPushButton::clicked, this, &SourcesPane::renameClicked);
    connect(Up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(Down, &QPushButton::clicked, this, [this] { move(1); });
    connect(Import, &QPushButton::clicked, this, &SourcesPane::importClicked);
    connect(m_found, &QComboBox::currentIndexChanged, this, &SourcesPane::chooseFound);
    connect(Export, &QPushButton::clicked, this, &SourcesPane::exportClicked);
    connect(AddAccount, &QPushButton::clicked, this, &SourcesPane::addAccountClicked);
}

// The name and address columns keep their shares of a list that widens; the folders take the
// rest.
void SourcesPane::shareColumns(int width) {
    const Columns wanted = columnsWanted();
    const int name = width * wanted.name / wanted.sum();
    const int address = width * wanted.address / wanted.sum();
    List1->setColumnWidth(0, name);
    List1->setColumnWidth(1, address);
    List1->setColumnWidth(2, width - name - address);
}

// The widths of a name of NameChars wide characters, of an address of AddressChars and of a
// folder of FolderChars wide characters.
SourcesPane::Columns SourcesPane::columnsWanted() const {
    const QFontMetrics metrics(List1->font());
    return {metrics.horizontalAdvance(QString(NameChars, u'東')),
            metrics.averageCharWidth() * AddressChars,
            metrics.horizontalAdvance(QString(FolderChars, u'東'))};
}

// Room enough for OpeningRows rows, a name of NameChars wide characters and an address of
// AddressChars; zero where the list has it already.
QSize SourcesPane::roomWanted() const {
    layout()->activate();
    layout()->setGeometry(contentsRect()); // hidden, the pane lays out only when shown
    QTreeWidget sample;
    sample.setFont(List1->font());
    new QTreeWidgetItem(&sample, {QStringLiteral("東都")});
    const int frame = 2 * List1->frameWidth();
    const int rows = OpeningRows * sample.sizeHintForRow(0);
    const int height = frame + List1->header()->sizeHint().height() + rows;
    const int width =
        frame + columnsWanted().sum() + List1->verticalScrollBar()->sizeHint().width();
    return {qMax(0, width - List1->width()), qMax(0, height - List1->height())};
}

bool SourcesPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == List1->viewport() && event->type() == QEvent::Resize)
        shareColumns(static_cast<QResizeEvent *>(event)->size().width());
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addClicked();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void SourcesPane::focusAddress() {
    Text1->setFocus(Qt::OtherFocusReason);
}

void SourcesPane::setEntries(const QList<SourceEntry> &entries,
                             const QHash<QString, QString> &feedTitles) {
    m_feedTitles = feedTitles;
    m_foundRow = nullptr;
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
// ready for renaming, and the status line what adding it found, with the page's other feeds
// when it has them.
void SourcesPane::selectionChanged() {
    const int row = selectedRow();
    const QTreeWidgetItem *item = List1->topLevelItem(row);
    m_found->setVisible(item && item == m_foundRow);
    if (item)
        showStatus(item->data(0, StatusRole).toString());
    Remove->setEnabled(row >= 0);
    Rename->setEnabled(row >= 0);
    Up->setEnabled(row > 0);
    Down->setEnabled(row >= 0 && row < List1->topLevelItemCount() - 1);
    if (item)
        Text2->setText(item->data(0, Qt::UserRole).toString());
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

QTreeWidgetItem *SourcesPane::addEntry(const QString &name, const QString &url) {
    appendRow({name, url});
    Text1->clear();
    select(List1->topLevelItemCount() - 1);
    return List1->topLevelItem(List1->topLevelItemCount() - 1);
}

// What the address turned out to be, in one line: the feed added, or why nothing was.
void SourcesPane::takeChecked(const QString &name, const QString &url,
                              const CheckedSource &checked) {
    Add->setEnabled(true);
    if (checked.isGone()) {
        showStatus(QStringLiteral("追加しませんでした: HTTP %1").arg(checked.status));
        return;
    }
    if (checked.feeds.isEmpty() && checked.answered) {
        showStatus(QStringLiteral("フィードが見つかりませんでした: ") + url);
        return;
    }
    if (checked.feeds.isEmpty()) {
        QTreeWidgetItem *row = addEntry(name, url);
        showRowStatus(row, QStringLiteral("確認できないまま追加しました（%1）")
                               .arg(SourceFailures::tip(checked.failure)));
        return;
    }
    const QString feed = checked.feeds.first();
    if (isListed(feed) || List1->topLevelItemCount() >= MaxEntries) {
        showStatus(QStringLiteral("このフィードは既に登録されています: ") + feed);
        return;
    }
    // A feed keeps following its own title. A feed found through its site's page is named by
    // the page, and that name is stored, so that the list, the file and the tree say the same.
    const bool throughPage = feed != url;
    if (!checked.title.isEmpty() && !throughPage)
        m_feedTitles.insert(feed, checked.title);
    QTreeWidgetItem *row = addEntry(name.isEmpty() && throughPage ? checked.title : name, feed);
    showRowStatus(row, feed == url ? QStringLiteral("フィードを追加しました: ") + feed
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
    m_foundRow->setData(0, StatusRole,
                        QStringLiteral("このページのフィードを追加しました: ") + feed);
    showStatus(m_foundRow->data(0, StatusRole).toString());
}

// Elided in the middle to its one line, like the addresses in the list; the tip holds it whole.
void SourcesPane::showStatus(const QString &text) {
    m_status->setStatus(text);
}

// The status of the row just added: it stays with the row, shown whenever the row is selected.
void SourcesPane::showRowStatus(QTreeWidgetItem *row, const QString &text) {
    row->setData(0, StatusRole, text);
    showStatus(text);
}

// A removed row takes its status and its choice of feeds with it.
void SourcesPane::removeClicked() {
    const int row = selectedRow();
    if (row < 0)
        return;
    QTreeWidgetItem *item = List1->takeTopLevelItem(row);
    if (item == m_foundRow)
        m_foundRow = nullptr;
    delete item;
    showStatus(QString());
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
