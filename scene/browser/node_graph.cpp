#include "scene/browser/node_graph.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoNode.h>

namespace vrmlview {

namespace {

// Takes child out of parent wherever parent's node fields hold it (the child list follows them),
// or out of the child list of a plain group.
void TakeOut(SoNode* parent, SoNode* child) {
    SoFieldList fields;
    bool found = false;
    for (int i = parent->getFields(fields) - 1; i >= 0; --i) {
        SoField* field = fields[i];
        if (field->isOfType(SoMFNode::getClassTypeId())) {
            auto* nodes = static_cast<SoMFNode*>(field);
            for (int j = nodes->getNum() - 1; j >= 0; --j) {
                if ((*nodes)[j] == child) {
                    nodes->deleteValues(j, 1);
                    found = true;
                }
            }
        } else if (field->isOfType(SoSFNode::getClassTypeId())) {
            auto* node = static_cast<SoSFNode*>(field);
            if (node->getValue() == child) {
                node->setValue(nullptr);
                found = true;
            }
        }
    }
    if (!found && parent->isOfType(SoGroup::getClassTypeId())) {
        auto* group = static_cast<SoGroup*>(parent);
        for (int at = group->findChild(child); at >= 0; at = group->findChild(child))
            group->removeChild(at);
    }
}

// As the file names it: Coin's VRML97 types are its names with "VRML" before them.
QString NameOf(const SoNode* node) {
    const char* name = node->getName().getString();
    QString type = QString::fromLatin1(node->getTypeId().getName().getString());
    if (type.startsWith(QLatin1String("VRML")))
        type.remove(0, 4);
    return QStringLiteral("%1%2").arg(
        type, name && *name ? QStringLiteral(" \"%1\"").arg(QString::fromUtf8(name)) : QString());
}

}  // namespace

NodeGraph CheckNodeGraph(SoNode* root, std::int64_t mostVisits) {
    NodeGraph graph;
    if (!root)
        return graph;
    const std::int64_t cap = mostVisits + 1;
    // Visits under each node whose children are all counted; -1 while it is on the stack.
    std::unordered_map<SoNode*, std::int64_t> counted;
    struct Step {
        SoNode* node;
        int next;             // the child to look at next
        std::int64_t visits;  // the node and its children looked at so far
    };
    std::vector<Step> path{{root, 0, 1}};
    counted[root] = -1;
    while (!path.empty()) {
        Step& top = path.back();
        const SoChildList* children = top.node->getChildren();
        if (children && top.next < children->getLength()) {
            SoNode* child = (*children)[top.next++];
            if (!child)
                continue;
            const auto known = counted.find(child);
            if (known == counted.end()) {
                counted[child] = -1;
                path.push_back({child, 0, 1});
            } else if (known->second < 0) {
                graph.loops << NameOf(child);
                TakeOut(top.node, child);
                // The child list has changed under the count: count this node's children again
                // (those counted already cost a look-up each).
                top.next = 0;
                top.visits = 1;
            } else {
                top.visits = std::min(cap, top.visits + known->second);
            }
            continue;
        }
        const Step done = top;
        counted[done.node] = done.visits;
        path.pop_back();
        if (!path.empty())
            path.back().visits = std::min(cap, path.back().visits + done.visits);
    }
    graph.visits = counted[root];
    return graph;
}

}  // namespace vrmlview
