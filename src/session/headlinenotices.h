#pragma once

#include "platform/notifier.h"
#include "session/noticepolicy.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class HeadlineTree;
struct TreeNode;

// The notifications of a run: after each fetch, what NoticePolicy picks goes to the desktop's
// notification service, unless "do not disturb" is on; a click on one reports the headline it
// names, which the caller opens as a double-click would. The service is first looked for when a
// rule asks for notifications (or their availability is asked), so that a run without such a
// rule never touches the session bus.
class HeadlineNotices : public QObject {
    Q_OBJECT
public:
    // What the rules' tab says when no notification service answers.
    static inline const QString UnavailableLine =
        QStringLiteral("通知サービスが見つからないため、通知は使えません。");
    // Notifications remembered for a click; the oldest is forgotten past it.
    static constexpr qsizetype MaxRemembered = 256;

    using MakeNotifier = std::function<std::unique_ptr<Notifier>()>;
    explicit HeadlineNotices(MakeNotifier make, QObject *parent = nullptr);
    ~HeadlineNotices() override;

    // Whether the headline's rule asks for a notification (empty: none does). Set, the service
    // is looked for, so that it has answered by the next fetch; that fetch is a first one.
    void setWanted(NoticePolicy::Wanted wanted);
    void setDoNotDisturb(bool on) { m_doNotDisturb = on; }
    bool doNotDisturb() const { return m_doNotDisturb; }
    // Whether a notification service answers; false until it has (availabilityChanged).
    bool isAvailable();

    // A fetch gave this tree (the one shown now).
    void fetched(const HeadlineTree &tree);
    // The headline a click asks for, in the tree shown now (see headlineWanted).
    static TreeNode *find(const HeadlineTree &tree, const NoticePolicy::Target &target) {
        return NoticePolicy::find(tree, target);
    }

Q_SIGNALS:
    // A notification of a headline was clicked.
    void headlineWanted(const NoticePolicy::Target &target);
    // The summary of the rest of a fetch was clicked: they are in the list.
    void listWanted();
    void availabilityChanged(bool available);

private:
    Notifier &notifier();
    void activated(Notifier::Id id);
    void remember(Notifier::Id id, const NoticePolicy::Notice &notice);
    void forget(Notifier::Id id);

    MakeNotifier m_make;
    std::unique_ptr<Notifier> m_notifier; // made at the first need
    NoticePolicy m_policy;
    NoticePolicy::Wanted m_wanted;
    bool m_doNotDisturb = false;
    QHash<Notifier::Id, NoticePolicy::Notice> m_shown;
    std::deque<Notifier::Id> m_order; // of m_shown, oldest first
};
