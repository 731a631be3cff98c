/*
 * Keeps the rules being edited in m_rules and mirrors them in List1, where row n shows m_rules[n].
 * The button handlers change both in step and finish with edited, which marks the list as changed
 * and asks for a new count. The buttons' state is derived in one place, selectionChanged, from the
 * selection, the read-only flag and the number of rules. Rules are edited through m_editor, which
 * runs a modal RuleDialog unless another is set.
 */
#include "rulespane.h"

#include "desktop/twips.h"
#include "dialogs/ruledialog.h"
#include "dialogs/statusline.h"
#include "rules/rulesfile.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &caption, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    // In a dialog, push buttons are auto-default, and Enter could press one of these instead of
    // the dialog's own default button.
    b->setAutoDefault(false);
    return b;
}

QString actionText(Rule::Action action) {
    switch (action) {
    case Rule::Action::Hide:
        return QStringLiteral("非表示");
    case Rule::Action::Highlight:
        return QStringLiteral("強調");
    case Rule::Action::Notify:
        return QStringLiteral("通知");
    }
    return {};
}

// Blocks until the dialog closes. An empty result means cancelled, which differs from a rule
// accepted without change.
std::optional<Rule> editInDialog(QWidget *parent, const Rule &rule, const QStringList &names) {
    RuleDialog dialog(rule, names, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.rule();
}

} // namespace

RulesPane::RulesPane(QWidget *parent)
    : QGroupBox(QStringLiteral("ルール"), parent)
    , m_editor([this](const Rule &rule, const QStringList &names) {
        return editInDialog(this, rule, names);
    }) {
    createControls();
    layOut();
    connectEvents();
    // Nothing is selected yet, so this greys the buttons that act on a row.
    selectionChanged();
}

RulesPane::~RulesPane() = default;

void RulesPane::createControls() {
    m_countTimer = new QTimer(this);
    // Fires once for each start, so a count in several slices has to start it again each time.
    m_countTimer->setSingleShot(true);
    List1 = new QTreeWidget(this);
    List1->setRootIsDecorated(false);
    List1->setUniformRowHeights(true);
    List1->setAllColumnsShowFocus(true);
    List1->setHeaderLabels({QStringLiteral("動作"), QStringLiteral("言葉"),
                            QStringLiteral("探す所"), QStringLiteral("ソース"),
                            QStringLiteral("色"), QStringLiteral("件数")});
    // The words and the sources share the width; the short columns take what their texts need.
    QHeaderView *header = List1->header();
    // Otherwise the last column, the count, would take spare width meant for the two stretched
    // columns.
    header->setStretchLastSection(false);
    for (const int column : {ActionColumn, WhereColumn, ColourColumn, CountColumn})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(WordsColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(SourcesColumn, QHeaderView::Stretch);
    Add = button(QStringLiteral("追加.."), this);
    Edit = button(QStringLiteral("編集.."), this);
    Remove = button(QStringLiteral("削除"), this);
    Up = button(QStringLiteral("上へ"), this);
    Down = button(QStringLiteral("下へ"), this);
    m_fileStatus = new StatusLine(Qt::ElideMiddle, this);
    m_noNotifications = new QLabel(
        QStringLiteral("通知は使えません（デスクトップの通知サービスがありません）"), this);
    m_noNotifications->hide();
}

// The list takes the room the pane gains; the buttons that act on its rows stand right of it.
void RulesPane::layOut() {
    auto *grid = new QGridLayout(this);
    grid->setSpacing(Twips::toPixelsY(60));
    auto *rowButtons = new QVBoxLayout;
    for (QWidget *b : {Add, Edit, Remove, Up, Down})
        rowButtons->addWidget(b);
    rowButtons->addStretch();
    grid->addWidget(List1, 0, 0);
    grid->addLayout(rowButtons, 0, 1);
    grid->addWidget(m_fileStatus, 1, 0, 1, 2);
    grid->addWidget(m_noNotifications, 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
}

void RulesPane::connectEvents() {
    connect(m_countTimer, &QTimer::timeout, this, &RulesPane::countStep);
    connect(List1, &QTreeWidget::itemSelectionChanged, this, &RulesPane::selectionChanged);
    connect(List1, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click obeys the button's state, so it does nothing in a read-only list.
        if (Edit->isEnabled())
            editClicked();
    });
    connect(Add, &QPushButton::clicked, this, &RulesPane::addClicked);
    connect(Edit, &QPushButton::clicked, this, &RulesPane::editClicked);
    connect(Remove, &QPushButton::clicked, this, &RulesPane::removeClicked);
    connect(Up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(Down, &QPushButton::clicked, this, [this] { move(1); });
}

// Replaces the list and forgets earlier edits. A file not read whole makes the list read-only and
// is reported as such; an error with a whole file means that some rules are not used; without an
// error the status is empty.
void RulesPane::setRules(const QList<Rule> &rules, const QString &error, bool whole) {
    m_rules = rules;
    m_readOnly = !whole;
    m_edited = false;
    QString status = error;
    if (m_readOnly)
        status =
            QStringLiteral("ルールのファイルを全部は読めなかったため、変更できません: ") + error;
    else if (!error.isEmpty())
        status = QStringLiteral("使われないルールがあります: ") + error;
    m_fileStatus->setStatus(status);
    // Asked for before the rows are built, as in edited, because showRows ends by showing the
    // counts.
    scheduleCount();
    showRows();
    select(m_rules.isEmpty() ? -1 : 0);
}

void RulesPane::setHeadlines(Headlines headlines) {
    m_headlines = std::move(headlines);
    scheduleCount();
}

void RulesPane::setNotificationsAvailable(bool available) {
    m_noNotifications->setVisible(!available);
}

void RulesPane::showRows() {
    List1->clear();
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        // Given List1 as parent, the item appends itself there and List1 owns it; showRow then
        // finds it by its row.
        new QTreeWidgetItem(List1);
        showRow(int(i));
    }
    showCounts();
}

// Also runs again on a row after an edit, so it has to write or clear each cell that depends on
// the rule.
void RulesPane::showRow(int row) {
    QTreeWidgetItem *item = List1->topLevelItem(row);
    const Rule &rule = m_rules[row];
    item->setText(ActionColumn, actionText(rule.action));
    // Slashes mark a regular expression: the pattern "a.*b" is shown as "/a.*b/".
    item->setText(WordsColumn, rule.regex ? QStringLiteral("/%1/").arg(rule.words) : rule.words);
    item->setToolTip(WordsColumn, rule.regex ? QStringLiteral("正規表現") : QStringLiteral("言葉"));
    item->setText(WhereColumn,
                  rule.inSummary ? QStringLiteral("タイトルと要約") : QStringLiteral("タイトル"));
    item->setText(SourcesColumn, rule.sources.isEmpty() ? QStringLiteral("すべて")
                                                        : rule.sources.join(QStringLiteral("、")));
    // The column is stretched and may cut a long list of names short; the tooltip gives it in
    // full.
    item->setToolTip(SourcesColumn, item->text(SourcesColumn));
    const bool drawn = rule.action != Rule::Action::Hide;
    item->setText(ColourColumn, !drawn ? QString()
                                       : rule.colour.toUpper() +
                                             (rule.bold ? QStringLiteral(" 太字") : QString()));
    // The empty value removes the colour mark left over when an edit turns the rule into a hiding
    // one.
    item->setData(ColourColumn, Qt::DecorationRole,
                  drawn ? QVariant(QColor(rule.colour)) : QVariant());
    item->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
}

int RulesPane::selectedRow() const {
    const QList<QTreeWidgetItem *> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->indexOfTopLevelItem(selected.first());
}

// A row of -1 matches no item and leaves nothing selected.
void RulesPane::select(int row) {
    List1->clearSelection();
    if (QTreeWidgetItem *item = List1->topLevelItem(row)) {
        item->setSelected(true);
        List1->setCurrentItem(item);
    }
    // Called directly too, because the buttons depend on the row's position and the list's length,
    // and these can change without a selection signal.
    selectionChanged();
}

void RulesPane::selectionChanged() {
    const int row = selectedRow();
    const bool editable = !m_readOnly;
    Add->setEnabled(editable && m_rules.size() < RulesFile::MaxRules);
    Edit->setEnabled(editable && row >= 0);
    Remove->setEnabled(editable && row >= 0);
    Up->setEnabled(editable && row > 0);
    // In a list of three, row 0 can only go down and row 2 only up.
    Down->setEnabled(editable && row >= 0 && row < List1->topLevelItemCount() - 1);
}

// A new rule goes after the selected one, or last.
void RulesPane::addClicked() {
    if (m_readOnly || m_rules.size() >= RulesFile::MaxRules)
        return;
    const std::optional<Rule> added = m_editor(Rule(), m_sourceNames);
    // The editor can be replaced, so its answer is tested here too; a rule with a refusal never
    // enters the list.
    if (!added || !RuleText::refusal(*added).isEmpty())
        return;
    const int selected = selectedRow();
    // With row 1 selected the new rule becomes row 2; with none selected and four rules it becomes
    // row 4, the end.
    const int row = selected < 0 ? int(m_rules.size()) : selected + 1;
    // Rule and item must both be in place at this row before showRow, which looks up both.
    m_rules.insert(row, *added);
    auto *item = new QTreeWidgetItem;
    List1->insertTopLevelItem(row, item);
    showRow(row);
    select(row);
    edited();
}

void RulesPane::editClicked() {
    const int row = selectedRow();
    if (m_readOnly || row < 0)
        return;
    const std::optional<Rule> changed = m_editor(m_rules[row], m_sourceNames);
    // An unchanged rule is no edit: m_edited stays as it was and the counts are kept.
    if (!changed || !RuleText::refusal(*changed).isEmpty() || *changed == m_rules[row])
        return;
    m_rules[row] = *changed;
    showRow(row);
    edited();
}

void RulesPane::removeClicked() {
    const int row = selectedRow();
    if (m_readOnly || row < 0)
        return;
    m_rules.removeAt(row);
    // Taking the item out of the tree passes its ownership to the caller, hence the delete.
    delete List1->takeTopLevelItem(row);
    // The following rule moves up into the selection. Removing the last of three gives min(2, 1) =
    // 1, and removing the only one gives -1, no selection.
    select(qMin(row, int(m_rules.size()) - 1));
    edited();
}

void RulesPane::move(int by) {
    const int row = selectedRow();
    const int to = row + by;
    // The test of row itself is needed: with nothing selected, -1 moved down by 1 gives 0, which
    // looks like a valid target.
    if (m_readOnly || row < 0 || to < 0 || to >= m_rules.size())
        return;
    m_rules.move(row, to);
    // The item is taken out before it is put back, so the target counts positions without it, as
    // in QList::move. Moving B down in A, B, C gives A, C, B in both.
    List1->insertTopLevelItem(to, List1->takeTopLevelItem(row));
    // An item taken out loses its selection, so the moved rule is selected again and can be moved
    // on with the next click.
    select(to);
    edited();
}

// Until the count comes, no row shows a count that may be another rule's.
void RulesPane::edited() {
    // Stays set until the next setRules, even if a later edit restores the old list.
    m_edited = true;
    scheduleCount();
    showCounts();
}
