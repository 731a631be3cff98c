#include "sourcetree.h"

#include "feeds/sourcefailures.h"
#include "headlines/displaytext.h"
#include "headlines/fetchstamp.h"
#include "headlines/headlinetree.h"
#include "headlines/readmarks.h"
#include "headlines/treebuilder.h"
#include "platform/clock.h"
#include "settings/settingvalues.h"

namespace SourceTree {
namespace {

// A reason is shown as a tip; a server's text must not make it a page long.
constexpr qsizetype MaxReasonLength = 500;

class Merger {
public:
    void add(const CutCategory &category) {
        const QString key = categoryKey(category.name);
        auto found = m_places.constFind(key);
        if (found == m_places.cend()) {
            if (m_result.categories.size() >= MaxCategories)
                return;
            found = m_places.insert(key, m_result.categories.size());
            // A name met for the first time takes the source's list as it is, shared rather
            // than copied headline by headline: ten thousand copies would lengthen the rebuild.
            if (m_headlines + category.headlines.size() <= MaxHeadlines) {
                m_result.categories.append(category);
                m_headlines += category.headlines.size();
                return;
            }
            m_result.categories.append({category.name, {}});
        }
        QList<CutHeadline> &into = m_result.categories[*found].headlines;
        for (const CutHeadline &headline : category.headlines) {
            if (m_headlines >= MaxHeadlines)
                return;
            into.append(headline);
            ++m_headlines;
        }
    }
    void fail(const FeedSource &source, const QString &why) {
        const QString name = failedName(source);
        add({name, {}});
        if (!m_result.failures.contains(name))
            m_result.failures.insert(name, SourceFailures::tip(why).left(MaxReasonLength));
    }
    void readElsewhere(const CutCategory &category, const QSet<QString> &titles) {
        if (!titles.isEmpty())
            m_result.readElsewhere[categoryKey(category.name)].unite(titles);
    }
    MergedSources take() { return std::move(m_result); }

private:
    MergedSources m_result;
    QHash<QString, qsizetype> m_places; // by category key
    qsizetype m_headlines = 0;
};

void markFailures(HeadlineTree &tree, const MergedSources &sources) {
    for (auto it = sources.failures.cbegin(); it != sources.failures.cend(); ++it) {
        TreeNode *node = tree.node(categoryKey(it.key()));
        if (!node)
            continue;
        node->ToolTip = it.value();
        // A name another source filled keeps its plain text: its headlines are there.
        if (node->children.empty())
            node->Text = it.key() + FailedSuffix;
    }
}

bool isReadElsewhere(const MergedSources &sources, const QString &category, const QString &title) {
    if (sources.readElsewhere.isEmpty())
        return false;
    const auto found = sources.readElsewhere.constFind(categoryKey(category));
    return found != sources.readElsewhere.cend() && found->contains(title);
}

bool allExpanded(const HeadlineTree &tree) {
    for (int i = 1; i <= tree.count(); ++i) {
        if (!tree.node(i)->Expanded)
            return false;
    }
    return true;
}

} // namespace

QString failedName(const FeedSource &source) {
    return OpmlSources::categoryName(source, QString());
}

MergedSources merged(const QList<SourceOutcome> &outcomes) {
    Merger merger;
    bool anyAnswered = false;
    for (const SourceOutcome &outcome : outcomes) {
        if (outcome.failed()) {
            merger.fail(outcome.source, outcome.failure);
            continue;
        }
        anyAnswered = true;
        for (const CutCategory &category : outcome.categories) {
            merger.add(category);
            merger.readElsewhere(category, outcome.readElsewhere);
        }
    }
    MergedSources result = merger.take();
    result.allFailed = !outcomes.isEmpty() && !anyAnswered;
    return result;
}

SplitResult build(const MergedSources &sources, const Settings &settings, HeadlineTree &tree) {
    SplitResult result;
    result.LastFetch = Clock::now();
    const QString stamp = fetchStamp(Clock::now());
    ReadMarks marks(&tree.unsavedMarks());
    {
        const HeadlineTree::Rebuild rebuild(tree);
        // Pages among the sources hold HTML text; feed titles are plain already, and decoding
        // them once more only undoes the double escaping some feeds have.
        result.NewsCount = buildTree(
            tree, sources.categories, rootText(stamp),
            [&marks, &sources](const QString &category, const QString &title) {
                return marks.isListed(category, title) || isReadElsewhere(sources, category, title);
            },
            DisplayText::decodedForm, NodeImage::Program);
        markFailures(tree, sources);
    }
    if (SettingValues::nodesOpen(settings))
        tree.expandAll();
    result.timerInterval = SettingValues::scrollSpeed(settings);
    return result;
}

SplitResult restamp(qint16 newsCount, const Settings &settings, HeadlineTree &tree) {
    SplitResult result;
    result.LastFetch = Clock::now();
    tree.setText(tree.node(QStringLiteral("Root")), rootText(fetchStamp(Clock::now())));
    tree.setSelectedItem(nullptr);
    if (SettingValues::nodesOpen(settings) && !allExpanded(tree))
        tree.expandAll();
    result.NewsCount = newsCount;
    result.timerInterval = SettingValues::scrollSpeed(settings);
    return result;
}

} // namespace SourceTree
