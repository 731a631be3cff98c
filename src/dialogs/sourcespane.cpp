#include "sourcespane.h"

#include "desktop/filepickers.h"
#include "dialogs/accountdialog.h"
#include "dialogs/form2layout.h"
#include "feeds/accountoutcomes.h"
#include "platform/atomicfile.h"
#include "platform/messagebox.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

const QString OpmlFilter = QStringLiteral("OPML (*.opml *.xml);;すべてのファイル (*)");

void warn(const QString &text) {
    MessageBox::show(text, MessageBox::Icon::Critical);
}

// Only what the program can fetch is listed.
bool isWebAddress(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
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
    List1->setColumnCount(2);
    List1->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("URL")});
    List1->setRootIsDecorated(false);
    List1->setAllColumnsShowFocus(true);
    List1->setUniformRowHeights(true);
    List1->header()->setStretchLastSection(true);
    Form2Layout::place(List1, 120, 300, 3030, 1500);
    List1->setColumnWidth(0, List1->width() / 3);

    Up = button(QStringLiteral("上へ"), this, 3240, 300, 975);
    Down = button(QStringLiteral("下へ"), this, 3240, 720, 975);
    Remove = button(QStringLiteral("削除"), this, 3240, 1140, 975);

    label(QStringLiteral("URL"), this, 120, 1935);
    Text1 = new QLineEdit(this);
    Form2Layout::place(Text1, 720, 1905, 2430, 330);
    Add = button(QStringLiteral("追加"), this, 3240, 1890, 975);

    label(QStringLiteral("名前"), this, 120, 2355);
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
    connect(Text1, &QLineEdit::returnPressed, this, &SourcesPane::addClicked);
    connect(Remove, &QPushButton::clicked, this, &SourcesPane::removeClicked);
    connect(Rename, &QPushButton::clicked, this, &SourcesPane::renameClicked);
    connect(Up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(Down, &QPushButton::clicked, this, [this] { move(1); });
    connect(Import, &QPushButton::clicked, this, &SourcesPane::importClicked);
    connect(Export, &QPushButton::clicked, this, &SourcesPane::exportClicked);
    connect(AddAccount, &QPushButton::clicked, this, &SourcesPane::addAccountClicked);
}

void SourcesPane::setEntries(const QList<SourceEntry> &entries) {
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
            list.append({item->text(0), item->text(1)});
    }
    return list;
}

void SourcesPane::appendRow(const SourceEntry &entry) {
    auto *item = new QTreeWidgetItem(List1, {entry.name, entry.url});
    item->setToolTip(1, entry.url);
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
        Text2->setText(List1->topLevelItem(row)->text(0));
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
    appendRow({Text2->text().trimmed(), url});
    Text1->clear();
    select(List1->topLevelItemCount() - 1);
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
    if (row >= 0)
        List1->topLevelItem(row)->setText(0, Text2->text().trimmed());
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

// Sources already listed (by address) are skipped, so importing a file twice adds nothing.
void SourcesPane::importClicked() {
    const QString path =
        FilePickers::openFile(QStringLiteral("OPMLファイルの読み込み"), OpmlFilter);
    if (path.isEmpty() || !m_format.parse)
        return;
    QFile file(path);
    QString error;
    std::optional<QList<SourceEntry>> imported;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else if (file.size() > MaxImportSize)
        error = QStringLiteral("the file is larger than %1 bytes").arg(MaxImportSize);
    else
        imported = m_format.parse(file.readAll(), &error);
    if (!imported) {
        warn(QStringLiteral("OPMLファイルを読み込めませんでした。\r\n") + error);
        return;
    }
    for (const SourceEntry &entry : *imported) {
        if (List1->topLevelItemCount() >= MaxEntries)
            break;
        if (isWebAddress(entry.url) && !isListed(entry.url))
            appendRow(entry);
    }
    selectionChanged();
}

void SourcesPane::exportClicked() {
    const QString path =
        FilePickers::saveFile(QStringLiteral("OPMLファイルの書き出し"), OpmlFilter);
    if (path.isEmpty() || !m_format.write)
        return;
    QString error;
    if (!AtomicFile::write(path, m_format.write(entries()), &error))
        warn(QStringLiteral("OPMLファイルを書き出せませんでした。\r\n") + error);
}

namespace {

// An account's row holds its entry and, when added in this dialog, the password typed.
constexpr int UserRole = Qt::UserRole;
constexpr int PasswordRole = Qt::UserRole + 1;

} // namespace

bool SourcesPane::isAccountRow(const QTreeWidgetItem *item) {
    return item->data(0, UserRole).isValid();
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
            list.append(
                {{AccountsFile::TinyTinyRss, item->text(1), item->data(0, UserRole).toString()},
                 item->data(0, PasswordRole).toString()});
    }
    return list;
}

void SourcesPane::appendAccountRow(const AccountEdit &account) {
    auto *item = new QTreeWidgetItem(
        List1, {AccountOutcomes::accountName(account.entry), account.entry.server});
    item->setData(0, UserRole, account.entry.user);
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
        if (known.entry == added.entry) {
            warn(QStringLiteral("このアカウントは既に登録されています"));
            return;
        }
    }
    appendAccountRow(added);
    select(List1->topLevelItemCount() - 1);
}
