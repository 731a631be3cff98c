/*
 * Marks an opened headline in the tree first, then tells the keepers, so one that saves from the
 * tree finds the new mark. Keepers are held as bare pointers and must leave before they are
 * destroyed.
 */
#include "readmarkservice.h"

#include "headlines/headlinetree.h"
#include "headlines/openheadline.h"

#include <algorithm>

OpenedHeadline OpenedHeadline::of(const TreeNode &headline) {
    // Without a parent the category is null, which makes ReadListStore skip the headline.
    return {headline.Parent ? headline.Parent->Text : QString(), headline.Text,
            HeadlineTree::readListKey(headline), SiteTag::articleOf(headline.Tag)};
}

void ReadMarkService::join(ReadMarkListener &listener) {
    // A keeper joined twice would be told twice.
    if (std::find(m_listeners.cbegin(), m_listeners.cend(), &listener) == m_listeners.cend())
        m_listeners.push_back(&listener);
}

void ReadMarkService::leave(ReadMarkListener &listener) {
    std::erase(m_listeners, &listener);
}

void ReadMarkService::markRead(HeadlineTree &tree, TreeNode *headline) {
    if (!HeadlineTree::isHeadline(headline))
        return;
    tree.markRead(headline);
    const OpenedHeadline opened = OpenedHeadline::of(*headline);
    // A keeper may leave while it is told (its last account removed): a copy is walked.
    for (ReadMarkListener *listener : std::vector(m_listeners))
        listener->headlineRead(tree, opened);
}
