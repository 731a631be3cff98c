#include "sourcemerger.h"

#include "feeds/sourcefailures.h"

#include "feeds/opmlsources.h"

#include <algorithm>

namespace {

// A reason is shown as a tip; a server's text must not make it a page long.
constexpr qsizetype MaxReasonLength = 500;

bool anyMarked(const QList<CutHeadline> &headlines) {
    return std::any_of(headlines.cbegin(), headlines.cend(),
                       [](const CutHeadline &headline) { return headline.mark.isSet(); });
}

// Every headline judged by these rules already (the round's own merge of the source, as it
// answered), and none to hide: the list can be taken as it is.
bool judgedAndShown(const QList<CutHeadline> &headlines, quint32 judge, bool hide) {
    return std::all_of(headlines.cbegin(), headlines.cend(), [judge, hide](const CutHeadline &h) {
        return h.mark.judge == judge && !(hide && h.mark.action == HeadlineMark::Action::Hide);
    });
}

} // namespace

QList<CutCategory> SourceMerger::add(const SourceOutcome &outcome) {
    m_anyOutcome = true;
    if (outcome.failed() && outcome.failure.first().kind == Reason::NoPassword) {
        waitForPassword(outcome);
        return {};
    }
    if (outcome.failed()) {
        fail(outcome.source, outcome.failure);
        return {};
    }
    m_anyAnswered = true;
    QList<CutCategory> taken;
    taken.reserve(outcome.categories.size());
    bool cut = false;
    for (const CutCategory &category : outcome.categories) {
        if (!outcome.keptElsewhere.isEmpty())
            noteKeptElsewhere(category.name, outcome.keptElsewhere);
        const RuleSet::InScope scope =
            m_rules ? m_rules->inScope({category.name, outcome.source.name, outcome.source.url})
                    : RuleSet::InScope();
        if (!outcome.readElsewhere.isEmpty())
            m_result.readElsewhere[categoryKey(category.name)].unite(outcome.readElsewhere);
        // A list marked by an earlier round's rules is marked again, even by none.
        const bool judged =
            !scope.isEmpty() && judgedAndShown(category.headlines, m_rules->serial(), m_hide);
        if (!judged && (!scope.isEmpty() || anyMarked(category.headlines))) {
            QList<CutHeadline> marked;
            cut = addMarked(category, scope, &marked) < category.headlines.size() || cut;
            taken.append({category.name, std::move(marked)});
            continue;
        }
        const qsizetype count = addCategory(category);
        if (count == category.headlines.size()) {
            taken.append(category);
        } else {
            taken.append({category.name, category.headlines.first(count)});
            cut = true;
        }
    }
    Reasons shortfall = outcome.shortfall;
    if (cut)
        shortfall.add({Reason::TreeFull, MaxHeadlines});
    // Cut here, or before (a page read one headline past the tree, a list kept from its cut).
    m_result.treeFull = m_result.treeFull || shortfall.contains(Reason::TreeFull);
    if (!shortfall.isEmpty()) {
        for (const CutCategory &category : outcome.categories)
            noteShortfall(category.name, shortfall);
    }
    return taken;
}

// The place of the category among the merged ones, made at the end when it is new; -1 past
// MaxCategories.
qsizetype SourceMerger::placeOf(const QString &name) {
    const QString key = categoryKey(name);
    if (const auto found = m_places.constFind(key); found != m_places.cend())
        return *found;
    if (m_result.categories.size() >= MaxCategories)
        return -1;
    m_places.insert(key, m_result.categories.size());
    m_result.categories.append({name, {}});
    return m_result.categories.size() - 1;
}

// The category's headlines, each marked by the rules, up to the first one the tree has no room
// for: the hidden ones go aside, uncounted. `taken` gets what was taken, hidden ones too, in the
// list's order; returns how many that is.
qsizetype SourceMerger::addMarked(const CutCategory &category, const RuleSet::InScope &scope,
                                  QList<CutHeadline> *taken) {
    const qsizetype place = placeOf(category.name);
    if (place < 0)
        return 0;
    CutCategory &into = m_result.categories[place];
    taken->reserve(category.headlines.size());
    for (const CutHeadline &headline : category.headlines) {
        CutHeadline marked = headline;
        // A headline these rules judged already (as its source answered) keeps their word.
        if (scope.isEmpty())
            marked.mark = {};
        else if (headline.mark.judge != m_rules->serial())
            marked.mark = m_rules->markOf(scope, headline, &m_summaries);
        if (m_hide && marked.mark.action == HeadlineMark::Action::Hide) {
            if (m_hidden >= MaxHidden)
                break;
            into.hidden.append(marked);
            ++m_hidden;
        } else {
            if (room() == 0)
                break;
            into.headlines.append(marked);
            ++m_headlines;
        }
        taken->append(std::move(marked));
    }
    return taken->size();
}

// Returns how many of the category's headlines were taken, the first ones of its list.
qsizetype SourceMerger::addCategory(const CutCategory &category) {
    const QString key = categoryKey(category.name);
    auto found = m_places.constFind(key);
    if (found == m_places.cend()) {
        if (m_result.categories.size() >= MaxCategories)
            return 0;
        found = m_places.insert(key, m_result.categories.size());
        // A name met for the first time takes the source's list as it is, shared rather than
        // copied headline by headline: ten thousand copies would lengthen the rebuild.
        if (category.headlines.size() <= room()) {
            m_result.categories.append(category);
            m_headlines += category.headlines.size();
            return category.headlines.size();
        }
        m_result.categories.append({category.name, {}});
    }
    QList<CutHeadline> &into = m_result.categories[*found].headlines;
    const qsizetype count = qMin(room(), category.headlines.size());
    into.append(category.headlines.first(count));
    m_headlines += count;
    return count;
}

void SourceMerger::fail(const FeedSource &source, const Reasons &why) {
    const QString name = OpmlSources::categoryName(source, QString());
    addCategory({name, {}});
    if (!m_result.failures.contains(name))
        m_result.failures.insert(name, SourceFailures::tip(why).left(MaxReasonLength));
}

// An account without its password has not failed: it waits for the user. Its category is no
// failed one, and a round of such accounts alone is no failed round; the tip of the category,
// which all of them share, names each.
void SourceMerger::waitForPassword(const SourceOutcome &outcome) {
    m_anyAnswered = true;
    const QString name = OpmlSources::categoryName(outcome.source, QString());
    addCategory({name, {}});
    if (!m_places.contains(categoryKey(name)))
        return; // past the tree's last category
    const QString tip = SourceFailures::tip(outcome.failure).left(MaxReasonLength);
    QString &noted = m_result.shortfalls[name];
    if (noted.isEmpty())
        noted = tip;
    else if (!noted.contains(tip))
        noted += u'\n' + tip;
}

// A category that several sources fill notes what each of them leaves out, once.
void SourceMerger::noteShortfall(const QString &name, const Reasons &reasons) {
    if (!m_places.contains(categoryKey(name)))
        return; // past the tree's last category: no place to show it
    // The sources past a full tree all give one reason: its tip is made once and shared.
    if (reasons != m_lastShortfall.first)
        m_lastShortfall = {reasons, SourceFailures::shortfallTip(reasons).left(MaxReasonLength)};
    const QString &tip = m_lastShortfall.second;
    QString &noted = m_result.shortfalls[name];
    if (noted.isEmpty()) {
        noted = tip;
        return;
    }
    if (!noted.contains(tip))
        noted += u'\n' + tip;
}

// A title that a source without a server already shows in the category keeps its read list: its
// headline's mark is nowhere else.
void SourceMerger::noteKeptElsewhere(const QString &name, const QSet<QString> &titles) {
    const QString key = categoryKey(name);
    QSet<QString> &kept = m_result.keptElsewhere[key];
    const auto place = m_places.constFind(key);
    if (place == m_places.cend()) {
        kept.unite(titles);
        return;
    }
    QSet<QString> listed;
    for (const CutHeadline &headline : std::as_const(m_result.categories[*place].headlines)) {
        if (!kept.contains(headline.title))
            listed.insert(headline.title);
    }
    kept.unite(titles - listed);
}

MergedSources SourceMerger::take() {
    m_result.allFailed = m_anyOutcome && !m_anyAnswered;
    return std::move(m_result);
}
