// Paths that a search action finds. An Inline keeps its file's nodes as hidden children, and so
// does a Shape its appearance and geometry: SoPath's getTail() and getLength() stop at the first
// node with hidden children. The whole path is read from an SoTempPath copy of it, which is an
// SoFullPath (the paths a search keeps are plain SoPaths, not to be cast to one).
#pragma once

#include <Inventor/SoFullPath.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/misc/SoTempPath.h>

namespace vrmlview {

// A found path, hidden children included.
class WholePath {
public:
    explicit WholePath(const SoPath* path) : m_full(4) { static_cast<SoPath&>(m_full) = *path; }
    WholePath(const WholePath&) = delete;
    WholePath& operator=(const WholePath&) = delete;

    SoNode* Tail() const { return m_full.getTail(); }
    int Length() const { return m_full.getLength(); }
    SoNode* Node(int index) const { return m_full.getNode(index); }

private:
    SoTempPath m_full;
};

inline SoNode* FoundNode(const SoPath* path) { return WholePath(path).Tail(); }

inline int FullLength(const SoPath* path) { return WholePath(path).Length(); }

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
    const WholePath full(path);
    for (int i = 0; i + 1 < full.Length(); ++i) {
        if (full.Node(i)->isOfType(SoVRMLInline::getClassTypeId()))
            return true;
    }
    return false;
}

}  // namespace vrmlview
