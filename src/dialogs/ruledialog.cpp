/*
 * Edits a rule through its controls: show spreads the rule over them and rule reads them back, so
 * the controls themselves hold the edit state. Changes to the words, the regex box and the sources
 * run check, which builds the rule afresh, keeps the reason against it in m_refusal and greys OK
 * to match. Changing the action only switches the drawing controls on or off.
 */
#include "ruledialog.h"

#include "desktop/pickers.h"
#include "dialogs/colourswatch.h"
#include "dialogs/statusline.h"
#include "settings/colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The actions in the order the box offers them, which is the order of Rule::Action.
const std::array<Rule::Action, 3> Actions{Rule::Action::Hide, Rule::Action::Highlight,
                                          Rule::Action::Notify};

qint32 swatchColour(const QString &colour) {
    return Colours::fromQColor(QColor(colour));
}

// QColor writes small letters, so red comes as "#ff0000" and leaves here as "#FF0000".
QString ruleColour(qint32 bgr) {
    return Colours::toQColor(bgr).name(QColor::HexRgb).toUpper();
}

} // namespace

RuleDialog::RuleDialog(const Rule &rule, const QStringList &sourceNames, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("ルール"));
    createControls();
    layOut();
    // Filled before the signals are connected, so that no handler runs on half-filled controls.
    // That is why check and actionChanged are called by hand afterwards.
    show(rule, sourceNames);
    connectEvents();
    check();
    actionChanged();
}

void RuleDialog::createControls() {
    m_words = new QLineEdit(this);
    m_words->setMaxLength(int(Rule::MaxWordsLength));
    m_regex = new QCheckBox(QStringLiteral("正規表現"), this);
    m_validity = new StatusLine(Qt::ElideRight, this);
    m_where = new QComboBox(this);
    // The index carries the meaning: show and rule both take 1 for title and summary, so the order
    // of these two must stay.
    m_where->addItem(QStringLiteral("タイトル"));
    m_where->addItem(QStringLiteral("タイトルと要約"));
    m_allSources = new QRadioButton(QStringLiteral("すべてのソース"), this);
    m_chosenSources = new QRadioButton(QStringLiteral("選んだソースだけ"), this);
    m_sources = new QListWidget(this);
    m_action = new QComboBox(this);
    // These items must keep the order of Actions, because the combo's index is used as the index
    // into that array.
    m_action->addItem(QStringLiteral("非表示"));
    m_action->addItem(QStringLiteral("強調"));
    m_action->addItem(QStringLiteral("通知(強調も)"));
    m_colour = new ColourSwatch(this);
    m_colour->setMinimumWidth(m_colour->fontMetrics().horizontalAdvance(u'M') * 4);
    m_pickColour = new QPushButton(QStringLiteral("色.."), this);
    m_bold = new QCheckBox(QStringLiteral("太字"), this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
}

void RuleDialog::layOut() {
    auto *words = new QHBoxLayout;
    words->addWidget(m_words, 1);
    words->addWidget(m_regex);
    auto *drawn = new QHBoxLayout;
    drawn->addWidget(m_colour);
    drawn->addWidget(m_pickColour);
    drawn->addWidget(m_bold);
    drawn->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("言葉"), words);
    form->addRow(QString(), m_validity);
    form->addRow(QStringLiteral("探す所"), m_where);
    form->addRow(QStringLiteral("動作"), m_action);
    form->addRow(QStringLiteral("色"), drawn);
    auto *column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(m_allSources);
    column->addWidget(m_chosenSources);
    column->addWidget(m_sources, 1);
    column->addWidget(m_buttons);
}

void RuleDialog::connectEvents() {
    connect(m_words, &QLineEdit::textChanged, this, &RuleDialog::check);
    connect(m_regex, &QCheckBox::toggled, this, &RuleDialog::check);
    // The two radio buttons share a parent and exclude each other, so listening to this one
    // catches a click on either.
    connect(m_chosenSources, &QRadioButton::toggled, this, [this](bool chosen) {
        m_sources->setEnabled(chosen);
        check();
    });
    connect(m_sources, &QListWidget::itemChanged, this, &RuleDialog::check);
    connect(m_action, &QComboBox::currentIndexChanged, this, &RuleDialog::actionChanged);
    connect(m_colour, &ColourSwatch::Click, this, &RuleDialog::pickColour);
    connect(m_pickColour, &QPushButton::clicked, this, &RuleDialog::pickColour);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        // OK is greyed while there is a refusal; this test also holds the dialog open if accepted
        // arrives in another way.
        if (m_refusal.isEmpty())
            accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void RuleDialog::show(const Rule &rule, QStringList sourceNames) {
    m_words->setText(rule.words);
    m_regex->setChecked(rule.regex);
    m_where->setCurrentIndex(rule.inSummary ? 1 : 0);
    // rule reads only names in the list, so a missing one must be added. With A and B offered and
    // a rule naming B and C, the list becomes A, B, C with B and C ticked.
    for (const QString &source : rule.sources) {
        if (!sourceNames.contains(source))
            sourceNames.append(source);
    }
    for (const QString &name : sourceNames) {
        // Given the list as parent, the item appends itself and is owned by it.
        auto *item = new QListWidgetItem(name, m_sources);
        // The items cannot be renamed, since rule takes their text as the source name.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(rule.sources.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
    (rule.sources.isEmpty() ? m_allSources : m_chosenSources)->setChecked(true);
    m_sources->setEnabled(!rule.sources.isEmpty());
    // The position in Actions is the combo's index: Notify gives 2.
    m_action->setCurrentIndex(
        int(std::find(Actions.begin(), Actions.end(), rule.action) - Actions.begin()));
    // A colour text that cannot be used is replaced by the default, which then is what rule
    // returns.
    m_colour->setColour(
        swatchColour(RuleText::isColour(rule.colour) ? rule.colour : Rule::DefaultColour));
    m_bold->setChecked(rule.bold);
}

// Starts from a default Rule and takes over only what the controls show. A field added to Rule has
// to be handled here and in show, or editing a rule would lose it.
Rule RuleDialog::rule() const {
    Rule rule;
    rule.words = m_words->text();
    rule.regex = m_regex->isChecked();
    rule.inSummary = m_where->currentIndex() == 1;
    // With all sources selected the ticks are ignored and the list stays empty, which stands for
    // every source.
    if (m_chosenSources->isChecked()) {
        for (int i = 0; i < m_sources->count(); ++i) {
            if (m_sources->item(i)->checkState() == Qt::Checked)
                rule.sources << m_sources->item(i)->text();
        }
    }
    // A combo without a selection reports -1; the bound turns that into 0, Hide, and keeps the
    // index within 0 to 2.
    rule.action = Actions[size_t(qBound(0, m_action->currentIndex(), int(Actions.size()) - 1))];
    rule.colour = ruleColour(m_colour->colour());
    rule.bold = m_bold->isChecked();
    return rule;
}

// Checked at every keystroke: the pattern's check is bounded by its step budget.
void RuleDialog::check() {
    const Rule edited = rule();
    m_refusal = RuleText::refusal(edited);
    // An empty list would be read as every source, the opposite of choosing none, so this case is
    // refused here.
    if (m_refusal.isEmpty() && m_chosenSources->isChecked() && edited.sources.isEmpty())
        m_refusal = QStringLiteral("ソースが選ばれていません");
    m_validity->setStatus(m_refusal.isEmpty() ? QString()
                                              : QStringLiteral("使えません: ") + m_refusal);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_refusal.isEmpty());
}

// A hidden headline is not drawn: its colour and weight do not apply.
void RuleDialog::actionChanged() {
    // Index 0 is Hide. Greyed controls keep their values and rule still reads them, so switching
    // the action back loses nothing.
    const bool drawn = m_action->currentIndex() != 0;
    for (QWidget *control : {static_cast<QWidget *>(m_colour), static_cast<QWidget *>(m_pickColour),
                             static_cast<QWidget *>(m_bold)})
        control->setEnabled(drawn);
}

void RuleDialog::pickColour() {
    // A cancelled or invalid choice leaves the swatch as it was.
    if (const auto chosen = Pickers::pickColor(); chosen && chosen->isValid())
        m_colour->setColour(Colours::fromQColor(*chosen));
}
