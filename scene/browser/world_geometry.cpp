/*
 * Checks five geometry node types of a world against their own data, changes the nodes whose
 * indices, dimensions or counts do not fit, and words a note for what it changed. Before the read,
 * NoteGeometryLines puts MakeNoted in as the maker of these types; while a GeometryLines lives,
 * each node made then leaves its line there through Made. After the read, MendGeometry has the
 * node graph checked, then a Mender visits the nodes type by type, and Note looks their lines up.
 * The current GeometryLines is reached through one pointer for the whole process, saved and
 * restored as these objects nest.
 */
#include "scene/browser/world_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <Inventor/SbString.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoType.h>
#include <Inventor/VRMLnodes/SoVRMLColor.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>
#include <Inventor/VRMLnodes/SoVRMLExtrusion.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedLineSet.h>
#include <Inventor/VRMLnodes/SoVRMLNormal.h>
#include <Inventor/VRMLnodes/SoVRMLPointSet.h>
#include <Inventor/VRMLnodes/SoVRMLTextureCoordinate.h>
#include <Inventor/actions/SoSearchAction.h>

#include "scene/browser/coin_paths.h"
#include "scene/browser/node_graph.h"

namespace vrmlview {

namespace {

// The file's read in progress: one at a time in the process (Coin is lent to one thread).
GeometryLines* theLines = nullptr;

// The maker Coin calls for an overridden type. The line is noted here because the reader still
// stands at the node; once the file is read its position is gone.
template <class Node>
void* MakeNoted() {
    auto* node = new Node;
    GeometryLines::Made(node);
    return node;
}

// Replaces the maker registered for Node's type, so the type must already be initialised in Coin.
template <class Node>
void Override() {
    SoType::overrideType(Node::getClassTypeId(), &MakeNoted<Node>);
}

QString Text(const char* text) { return QString::fromUtf8(text); }

// A copy, so the field can be rewritten while its old entries are still being read. An empty field
// gives an empty vector.
std::vector<std::int32_t> Values(const SoMFInt32& field) {
    const std::int32_t* values = field.getValues(0);
    return std::vector<std::int32_t>(values, values + field.getNum());
}

// setNum comes first because setValues alone never shortens a field: writing 4 values over 8 would
// leave the last 4 old ones in place.
void SetValues(SoMFInt32& field, const std::vector<std::int32_t>& values) {
    field.setNum(static_cast<int>(values.size()));
    if (!values.empty())
        field.setValues(0, static_cast<int>(values.size()), values.data());
}

// One face (or polyline) of a coordIndex: its entries [begin, end), end at its -1 or the end.
struct Face {
    std::size_t begin, end;
};

// Splits at each -1: 0 1 2 -1 0 1 9 -1 gives [0, 3) and [4, 7). Two -1 in a row give a face with
// no entries, which still counts as a face, so that per-face lists keep their positions.
std::vector<Face> Faces(const std::vector<std::int32_t>& index) {
    std::vector<Face> faces;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < index.size(); ++i) {
        if (index[i] == -1) {
            faces.push_back({begin, i});
            begin = i + 1;
        }
    }
    // A last face without its closing -1 is a face too; a list that ends in -1 adds nothing here.
    if (begin < index.size())
        faces.push_back({begin, index.size()});
    return faces;
}

// What a vertex shape draws per vertex or per face besides its coordinates.
struct Attribute {
    const char* what;  // "colours", "normals", "texture coordinates"
    SoSFNode* node;    // the Color, Normal or TextureCoordinate node's field
    SoType type;       // the type it must hold
    SoMFInt32* index;  // its index list, or null when the node has none
    // True for one value a corner, false for one a face (or polyline).
    bool perVertex;
};

// The last cast is unchecked: node must be one of the four types named here, which CountOf makes
// sure of before it calls.
int ValueCount(SoNode* node) {
    if (node->isOfType(SoVRMLColor::getClassTypeId()))
        return static_cast<SoVRMLColor*>(node)->color.getNum();
    if (node->isOfType(SoVRMLNormal::getClassTypeId()))
        return static_cast<SoVRMLNormal*>(node)->vector.getNum();
    if (node->isOfType(SoVRMLTextureCoordinate::getClassTypeId()))
        return static_cast<SoVRMLTextureCoordinate*>(node)->point.getNum();
    return static_cast<SoVRMLCoordinate*>(node)->point.getNum();
}

// The values a node field holds, or -1 (and the field emptied) when it holds the wrong type.
int CountOf(SoSFNode& field, SoType type) {
    SoNode* node = field.getValue();
    if (!node)
        return 0;
    // A wrong type returns -1 rather than 0, so that callers can tell it from a field that was
    // empty from the start, which is no cause for a note.
    if (!node->isOfType(type)) {
        field.setValue(nullptr);
        return -1;
    }
    return ValueCount(node);
}

bool InRange(std::int32_t value, int count) { return value >= 0 && value < count; }

// Mends one file's nodes and gathers the notes and the point count in m_mends. It keeps references
// to lines and file, so both must outlive it.
class Mender {
public:
    Mender(const GeometryLines& lines, const QString& file) : m_lines(lines), m_file(file) {}

    GeometryMends Mend(SoNode* root) {
        Each(root, SoVRMLIndexedFaceSet::getClassTypeId(), [this](SoNode* node) {
            auto* set = static_cast<SoVRMLIndexedFaceSet*>(node);
            const SoType texCoord = SoVRMLTextureCoordinate::getClassTypeId();
            MendIndexed(
                node, set->coord, set->coordIndex, Text("faces"),
                {{"colours", &set->color, SoVRMLColor::getClassTypeId(), &set->colorIndex,
                  set->colorPerVertex.getValue() != FALSE},
                 {"normals", &set->normal, SoVRMLNormal::getClassTypeId(), &set->normalIndex,
                  set->normalPerVertex.getValue() != FALSE},
                 {"texture coordinates", &set->texCoord, texCoord, &set->texCoordIndex, true}});
        });
        Each(root, SoVRMLIndexedLineSet::getClassTypeId(), [this](SoNode* node) {
            auto* set = static_cast<SoVRMLIndexedLineSet*>(node);
            MendIndexed(node, set->coord, set->coordIndex, Text("lines"),
                        {{"colours", &set->color, SoVRMLColor::getClassTypeId(), &set->colorIndex,
                          set->colorPerVertex.getValue() != FALSE}});
        });
        Each(root, SoVRMLPointSet::getClassTypeId(), [this](SoNode* node) {
            auto* set = static_cast<SoVRMLPointSet*>(node);
            const int points = Coordinates(node, set->coord);
            const int colours = CountOf(set->color, SoVRMLColor::getClassTypeId());
            // A field that was empty gives 0 colours and is left alone; the getValue test tells it
            // from a Color node with too few, such as 3 colours for 5 points. Spare colours do no
            // harm.
            if (colours < 0 || (set->color.getValue() && colours < points)) {
                set->color.setValue(nullptr);
                Note(node, Text("%1 colours for %2 points; drawn without its colours")
                               .arg(std::max(colours, 0))
                               .arg(points));
            }
        });
        Each(root, SoVRMLElevationGrid::getClassTypeId(),
             [this](SoNode* node) { MendGrid(static_cast<SoVRMLElevationGrid*>(node)); });
        Each(root, SoVRMLExtrusion::getClassTypeId(),
             [this](SoNode* node) { MendExtrusion(static_cast<SoVRMLExtrusion*>(node)); });
        return m_mends;
    }

private:
    // Every node of the type under root, once each however often it is used.
    template <class Visit>
    void Each(SoNode* root, SoType type, Visit visit) {
        SoSearchAction search;
        const SoPathList& paths = SearchAllOfType(search, root, type);
        for (int i = 0; i < paths.getLength(); ++i) {
            SoNode* node = FoundNode(paths[i]);
            // A node used by two shapes is found by two paths. Visiting it once keeps its note
            // single and counts its generated points once.
            if (m_seen.insert(node).second)
                visit(node);
        }
    }

    void Note(const SoNode* node, const QString& what) {
        QString name = QString::fromLatin1(node->getTypeId().getName().getString());
        if (name.startsWith(QLatin1String("VRML")))
            name = name.mid(4);
        const char* def = node->getName().getString();
        if (def && *def)
            name += Text(" \"%1\"").arg(QString::fromUtf8(def));
        const int line = m_lines.LineOf(node);
        const QString where = line > 0 ? Text("line %1 of %2").arg(line).arg(m_file) : m_file;
        // The three texts go in by one arg call, so a %1 or %2 inside a node's name or the file's
        // is not taken for a place to fill.
        m_mends.notes << Text("%1 at %2: %3.").arg(name, where, what);
    }

    // The coordinates of a vertex shape; a coord that is not a Coordinate is dropped.
    int Coordinates(SoNode* node, SoSFNode& coord) {
        const int points = CountOf(coord, SoVRMLCoordinate::getClassTypeId());
        if (points < 0)
            Note(node, Text("its coord is not a Coordinate node; drawn without it"));
        return std::max(points, 0);
    }

    // Works in a fixed order: the coordinates are counted, the faces that name missing ones are
    // marked, the index lists that run beside coordIndex are cut, then coordIndex itself, and only
    // then is each attribute tested against what is left. With 4 points, 0 1 2 -1 0 1 9 -1 has its
    // second face marked for the 9 and becomes 0 1 2 -1.
    void MendIndexed(SoNode* node, SoSFNode& coord, SoMFInt32& coordIndex, const QString& faces,
                     std::vector<Attribute> attributes) {
        const int points = Coordinates(node, coord);
        std::vector<std::int32_t> index = Values(coordIndex);
        const std::vector<Face> all = Faces(index);
        std::vector<bool> bad(all.size(), false);
        std::size_t badCount = 0;
        for (std::size_t f = 0; f < all.size(); ++f) {
            // One bad entry condemns the whole face, and the scan of it stops there. A negative
            // entry other than -1 does not end a face, so it is out of range as well.
            for (std::size_t i = all[f].begin; i < all[f].end && !bad[f]; ++i)
                bad[f] = !InRange(index[i], points);
            badCount += bad[f];
        }
        if (badCount > 0) {
            // The per-vertex and per-face lists that follow coordIndex lose the same entries.
            for (Attribute& a : attributes) {
                if (!a.index || a.index->getNum() == 0)
                    continue;
                const std::vector<std::int32_t> old = Values(*a.index);
                std::vector<std::int32_t> kept;
                // The face positions were measured in the uncut coordIndex, so a list may be cut
                // by them only if it is at least that long; a shorter one would be read past its
                // end.
                if (a.perVertex && old.size() >= index.size()) {
                    for (std::size_t f = 0; f < all.size(); ++f) {
                        // The range goes one past the face to take its -1 along. The minimum holds
                        // it inside the list for a last face that has no -1.
                        if (!bad[f])
                            kept.insert(kept.end(), old.begin() + all[f].begin,
                                        old.begin() + std::min(all[f].end + 1, index.size()));
                    }
                } else if (!a.perVertex && old.size() >= all.size()) {
                    // Here one entry stands for a whole face: with the second of three faces bad,
                    // 5 6 7 becomes 5 7.
                    for (std::size_t f = 0; f < all.size(); ++f) {
                        if (!bad[f])
                            kept.push_back(old[f]);
                    }
                } else {
                    continue;  // it does not fit anyway: dropped below
                }
                SetValues(*a.index, kept);
            }
            std::vector<std::int32_t> kept;
            for (std::size_t f = 0; f < all.size(); ++f) {
                if (bad[f])
                    continue;
                kept.insert(kept.end(), index.begin() + all[f].begin, index.begin() + all[f].end);
                // Each kept face is closed again, since its range stops before the -1.
                kept.push_back(-1);
            }
            SetValues(coordIndex, kept);
            Note(node, Text("%1 of its %2 %3 name coordinates that are not there (it has %4); "
                            "drawn without them")
                           .arg(badCount)
                           .arg(all.size())
                           .arg(faces)
                           .arg(points));
            // The fit tests below must see the shortened list, not the one the file had.
            index = std::move(kept);
        }
        const std::size_t faceCount = badCount > 0 ? all.size() - badCount : all.size();
        for (Attribute& a : attributes) {
            if (!a.node->getValue())
                continue;
            // For a wrong type this already empties the field and gives -1, which must be caught
            // before Fits, where count is taken as unsigned.
            const int count = CountOf(*a.node, a.type);
            const std::vector<std::int32_t> list =
                a.index ? Values(*a.index) : std::vector<std::int32_t>{};
            if (count >= 0 && Fits(list, count, index, faceCount, a.perVertex))
                continue;
            // The index list goes with its node, as its entries would point at values that are no
            // longer there.
            a.node->setValue(nullptr);
            if (a.index)
                a.index->setNum(0);
            Note(node,
                 count < 0
                     ? Text("its %1 are not the right node; drawn without them").arg(Text(a.what))
                     : Text("its %1 (%2) or their indices do not fit its %3; drawn "
                            "without them")
                           .arg(Text(a.what))
                           .arg(count)
                           .arg(faces));
        }
    }

    // Whether count values, indexed by list (or by coordIndex when list is empty), serve every
    // vertex or every face.
    static bool Fits(const std::vector<std::int32_t>& list, int count,
                     const std::vector<std::int32_t>& coordIndex, std::size_t faces,
                     bool perVertex) {
        // Per face, values without a list are used in face order, so 6 faces need 6 values. With a
        // list, its first entry for each face must name a value; entries beyond the last face are
        // not looked at.
        if (!perVertex) {
            if (list.empty())
                return static_cast<std::size_t>(count) >= faces;
            if (list.size() < faces)
                return false;
            return std::all_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(faces),
                               [count](std::int32_t v) { return InRange(v, count); });
        }
        const std::vector<std::int32_t>& used = list.empty() ? coordIndex : list;
        if (used.size() < coordIndex.size())
            return false;
        // Entries are compared by position, and the places where coordIndex has -1 are skipped.
        // With coordIndex 0 1 2 -1 and the list 0 0 1 -1, two values are enough.
        for (std::size_t i = 0; i < coordIndex.size(); ++i) {
            if (coordIndex[i] >= 0 && !InRange(used[i], count))
                return false;
        }
        return true;
    }

    // A grid of 3 by 4 needs 12 heights; more are allowed. The dimensions are widened to 64 bits
    // before they are multiplied, since 100000 by 100000 would overflow 32.
    void MendGrid(SoVRMLElevationGrid* grid) {
        const std::int64_t x = grid->xDimension.getValue(), z = grid->zDimension.getValue();
        const std::int64_t heights = grid->height.getNum();
        if (x < 0 || z < 0 || x * z > heights) {
            Note(grid, Text("xDimension %1 by zDimension %2 needs more heights than its %3; "
                            "left out")
                           .arg(x)
                           .arg(z)
                           .arg(heights));
            // With both dimensions 0 the grid has no points, and the return comes before any are
            // counted.
            grid->xDimension = 0;
            grid->zDimension = 0;
            return;
        }
        m_mends.generatedPoints += x * z;
        const std::int64_t vertices = x * z;
        // A grid of 3 by 4 points has 2 by 3 squares. Without the test, 0 by 0 would come out as
        // -1 times -1, one square.
        const std::int64_t squares = x > 0 && z > 0 ? (x - 1) * (z - 1) : 0;
        struct GridAttribute {
            const char* what;
            SoSFNode* node;
            SoType type;
            bool perVertex;
        };
        const GridAttribute attributes[] = {
            {"colours", &grid->color, SoVRMLColor::getClassTypeId(),
             grid->colorPerVertex.getValue() != FALSE},
            {"normals", &grid->normal, SoVRMLNormal::getClassTypeId(),
             grid->normalPerVertex.getValue() != FALSE},
            {"texture coordinates", &grid->texCoord, SoVRMLTextureCoordinate::getClassTypeId(),
             true},
        };
        for (const GridAttribute& a : attributes) {
            if (!a.node->getValue())
                continue;
            const int count = CountOf(*a.node, a.type);
            // A node of the wrong type counts as -1, less than any need, so it is dropped here too
            // and its note says 0.
            if (count >= (a.perVertex ? vertices : squares))
                continue;
            a.node->setValue(nullptr);
            Note(grid, Text("%1 %2 for %3 %4; drawn without them")
                           .arg(std::max(count, 0))
                           .arg(Text(a.what))
                           .arg(a.perVertex ? vertices : squares)
                           .arg(a.perVertex ? Text("points") : Text("squares")));
        }
    }

    // Counts the cross-section once for each spine point and twice more: 2 spine points and 5
    // cross-section points make 20. A spine of one point is emptied and adds nothing.
    void MendExtrusion(SoVRMLExtrusion* extrusion) {
        const std::int64_t spine = extrusion->spine.getNum();
        const std::int64_t cross = extrusion->crossSection.getNum();
        // Coin reads a spine's second point to turn the first cross-section.
        if (spine == 1) {
            Note(extrusion, Text("a spine of one point; left out"));
            extrusion->spine.setNum(0);
            return;
        }
        m_mends.generatedPoints += spine * cross + 2 * cross;
    }

    const GeometryLines& m_lines;
    const QString& m_file;
    std::set<const SoNode*> m_seen;
    GeometryMends m_mends;
};

}  // namespace

// Becomes the current read and remembers the one it interrupts. These objects must be destroyed in
// the reverse order of their making, or the pointer would be left at the wrong one.
GeometryLines::GeometryLines(SoInput* input) : m_input(input), m_outer(theLines) {
    theLines = this;
}

GeometryLines::~GeometryLines() { theLines = m_outer; }

// 0 means either that the node was never noted or that Coin's words gave no number; Note treats
// both alike.
int GeometryLines::LineOf(const SoNode* node) const {
    const auto found = m_lines.find(node);
    return found == m_lines.end() ? 0 : found->second;
}

// Does nothing when no read is in progress or its input is null. Nodes are known by address only
// and not kept alive, so a new node at a used address overwrites the old entry.
void GeometryLines::Made(const SoNode* node) {
    if (!theLines || !theLines->m_input)
        return;
    // Coin says where its reader is only in words: "Occurred at line N in FILE".
    SbString where;
    theLines->m_input->getLocationString(where);
    const char* text = where.getString();
    const char* line = text ? std::strstr(text, "line") : nullptr;
    theLines->m_lines[node] = line ? static_cast<int>(std::strtol(line + 4, nullptr, 10)) : 0;
}

// The same five types that Mend visits. A type visited there but not overridden here would be
// reported without its line.
void NoteGeometryLines() {
    Override<SoVRMLIndexedFaceSet>();
    Override<SoVRMLIndexedLineSet>();
    Override<SoVRMLPointSet>();
    Override<SoVRMLElevationGrid>();
    Override<SoVRMLExtrusion>();
}

GeometryMends MendGeometry(SoNode* root, const GeometryLines& lines, const QString& file) {
    // The graph comes first because the searches that follow walk every path, which loops or
    // heavily multiplied USEs would make endless or very long. Exactly kMostNodeVisits visits
    // still pass.
    const NodeGraph graph = CheckNodeGraph(root, kMostNodeVisits);
    if (graph.visits > kMostNodeVisits) {
        GeometryMends refused;
        refused.refusal = Text("The world's USEs make more than %1 nodes to draw (at %2).")
                              .arg(kMostNodeVisits)
                              .arg(file);
        return refused;
    }
    GeometryMends mends = Mender(lines, file).Mend(root);
    // Loops are put before the geometry notes, the last one found standing first.
    for (const QString& loop : graph.loops)
        mends.notes.prepend(
            Text("%1 in %2 is used inside itself; that use is left out.").arg(loop, file));
    return mends;
}

}  // namespace vrmlview
