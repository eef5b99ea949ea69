// The shape of a world's node graph as Coin's traversals see it. Every action recurses into each
// child as often as it is used: a node that contains itself never ends them (the stack overflows),
// and USEs of USEs multiply a few nodes into billions of visits (the read never ends). The
// text's checks cannot see either when Coin reads the text otherwise than they do.
#pragma once

#include <cstdint>

#include <QStringList>

class SoNode;

namespace vrmlview {

struct NodeGraph {
    // One for each use of a node inside itself; that use has been taken out.
    QStringList loops;
    // The nodes a traversal of the whole graph visits, up to the limit asked for (and one more:
    // then it is over the limit).
    std::int64_t visits = 0;
};

// Takes out every use of a node inside itself, and counts the visits a traversal makes, up to
// mostVisits + 1. Iterative: as deep a graph as Coin made is fine.
NodeGraph CheckNodeGraph(SoNode* root, std::int64_t mostVisits);

}  // namespace vrmlview
