#pragma once

#include <QString>

class HeadlineTree;

// What every rebuilt tree guarantees to the ticker and the open command: one root "Root";
// headline keys #1 to #newsCount without gaps; every headline (a node with a Tag) under a
// category under the root; no other headlines; at most 32,767 of them. Returns the first
// broken rule, or an empty text when all hold.
QString treeInvariantViolation(const HeadlineTree &tree, int newsCount);
