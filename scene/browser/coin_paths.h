// Paths that a search action finds. An Inline keeps its file's nodes as hidden children, and
// SoPath::getTail() stops at the last public node (the Inline): the node found is the full
// path's tail.
#pragma once

#include <Inventor/SoFullPath.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/actions/SoSearchAction.h>

namespace vrmlview {

inline SoNode* FoundNode(const SoPath* path) {
    return static_cast<const SoFullPath*>(path)->getTail();
}

inline int FullLength(const SoPath* path) {
    return static_cast<const SoFullPath*>(path)->getLength();
}

// Every node of the type under root, inlined files and hidden children included: the paths the
// search found (they live as long as the search).
inline const SoPathList& SearchAllOfType(SoSearchAction& search, SoNode* root, SoType type) {
    search.setType(type);
    search.setSearchingAll(TRUE);
    search.setInterest(SoSearchAction::ALL);
    search.apply(root);
    return search.getPaths();
}

// Whether the found node lies in a file that an Inline draws in (whose DEF names VRML97 keeps
// to that file).
inline bool InsideInline(const SoPath* path) {
    const auto* full = static_cast<const SoFullPath*>(path);
    for (int i = 0; i + 1 < full->getLength(); ++i) {
        if (full->getNode(i)->isOfType(SoVRMLInline::getClassTypeId()))
            return true;
    }
    return false;
}

}  // namespace vrmlview
