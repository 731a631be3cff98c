// The bar window's part in the rules tab: the rules file's rules, the headlines to count, the
// names a rule may look in.
#include "app/form1.h"

#include "headlines/headlinetree.h"
#include "rules/rulesfile.h"
#include "session/newssession.h"

namespace {

bool isHeadline(const TreeNode *node) {
    return node->Key.startsWith(u'#');
}

// Each category of the tree with its headlines, as a fetch gave them; the category names the
// source of the same name and its address.
void collect(const TreeNode *node, const QHash<QString, QString> &urls,
             QList<HeadlineSample> &samples) {
    HeadlineSample sample{{node->Text, node->Text, urls.value(node->Text)}, {}};
    for (const TreeNode *child : node->children) {
        if (!isHeadline(child)) {
            collect(child, urls, samples);
            continue;
        }
        CutHeadline headline{child->Text, child->Tag, child->Summary, child->Published,
                             child->ReadKey};
        sample.headlines.append(std::move(headline));
    }
    if (!sample.headlines.isEmpty())
        samples.append(std::move(sample));
}

} // namespace

void Form1::appliedRules(AppliedValues &values) const {
    const RulesFile::Content file = RulesFile::read();
    values.rules = m_unsavedRules.value_or(file.rules);
    values.rulesWhole = file.whole;
    values.rulesError = file.error;
    if (m_unsavedRules)
        values.rulesError = m_rulesSaveError;
}

// A list that differs from the file's is written; one the file cannot take stays in force here
// and is written at the next OK or Apply.
bool Form1::applyRules(const QList<Rule> &edited, QString *error, bool *changed) {
    *changed = false;
    if (!m_unsavedRules && edited == RulesFile::read().rules)
        return true;
    QString problem;
    if (!RulesFile::save(edited, &problem)) {
        m_unsavedRules = edited;
        m_rulesSaveError = problem;
        if (error)
            *error = problem;
        return false;
    }
    m_unsavedRules.reset();
    m_rulesSaveError.clear();
    *changed = true;
    return true;
}

QList<HeadlineSample> Form1::currentHeadlines() const {
    QHash<QString, QString> urls;
    for (const SourceEntry &source : m_session->appliedSources()) {
        if (!source.name.isEmpty())
            urls.insert(source.name, source.url);
    }
    QList<HeadlineSample> samples;
    for (const TreeNode *top : m_tree->topLevel())
        collect(top, urls, samples);
    return samples;
}

// The tree's categories first, then the sources and accounts the lists name.
QStringList Form1::ruleSourceNames() const {
    QStringList names;
    const auto add = [&names](const QString &name) {
        if (!name.trimmed().isEmpty() && !names.contains(name))
            names.append(name);
    };
    for (const TreeNode *top : m_tree->topLevel()) {
        for (const TreeNode *category : top->children) {
            if (!isHeadline(category))
                add(category->Text);
        }
    }
    for (const SourceEntry &source : m_session->appliedSources())
        add(source.name.isEmpty() ? source.url : source.name);
    for (const AccountEdit &account : m_session->appliedAccounts())
        add(account.entry.server);
    return names;
}
