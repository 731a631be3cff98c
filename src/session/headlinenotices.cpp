#include "headlinenotices.h"

#include <algorithm>

HeadlineNotices::HeadlineNotices(MakeNotifier make, QObject *parent)
    : QObject(parent)
    , m_make(std::move(make)) {}

HeadlineNotices::~HeadlineNotices() = default;

Notifier &HeadlineNotices::notifier() {
    if (m_notifier)
        return *m_notifier;
    m_notifier = m_make();
    connect(m_notifier.get(), &Notifier::activated, this, &HeadlineNotices::activated);
    connect(m_notifier.get(), &Notifier::closed, this,
            [this](Notifier::Id id, const QString &) { forget(id); });
    connect(m_notifier.get(), &Notifier::availabilityChanged, this,
            &HeadlineNotices::availabilityChanged);
    return *m_notifier;
}

void HeadlineNotices::setWanted(NoticePolicy::Wanted wanted) {
    m_wanted = std::move(wanted);
    if (m_wanted)
        notifier();
    else
        m_policy = {}; // a rule that asks again starts from the fetch after it
}

bool HeadlineNotices::isAvailable() {
    return notifier().isAvailable();
}

// Without a rule that asks, a fetch costs nothing here; the first fetch after one is set only
// shows what the next is compared with.
void HeadlineNotices::fetched(const HeadlineTree &tree) {
    if (!m_wanted)
        return;
    const QList<NoticePolicy::Notice> notices = m_policy.fetched(tree, m_wanted, m_doNotDisturb);
    for (const NoticePolicy::Notice &notice : notices) {
        // The summary is clickable too: it opens the list that holds the rest.
        const Notifier::Id id = notifier().show({notice.title, notice.body, true});
        if (id != 0)
            remember(id, notice);
    }
}

void HeadlineNotices::activated(Notifier::Id id) {
    const auto found = m_shown.constFind(id);
    if (found == m_shown.cend())
        return;
    if (found->target)
        Q_EMIT headlineWanted(*found->target);
    else
        Q_EMIT listWanted();
}

void HeadlineNotices::remember(Notifier::Id id, const NoticePolicy::Notice &notice) {
    if (qsizetype(m_order.size()) >= MaxRemembered)
        forget(m_order.front());
    m_shown.insert(id, notice);
    m_order.push_back(id);
}

void HeadlineNotices::forget(Notifier::Id id) {
    if (!m_shown.remove(id))
        return;
    m_order.erase(std::find(m_order.begin(), m_order.end(), id));
}
