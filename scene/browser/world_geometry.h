// The geometry of a world that Coin has read, checked before anything draws or measures it.
// Coin trusts a geometry node's indices, dimensions and counts: an index past the coordinates,
// an ElevationGrid larger than its heights or a Color node shorter than its faces makes it read
// past its arrays (and crash). Each such node is mended here, and a note names it and its line:
// the faces that name missing coordinates are left out, colours, normals or texture coordinates
// that do not fit are dropped (the node drawn without them), and a grid or an extrusion whose
// dimensions do not fit its data is left out.
#pragma once

#include <cstdint>
#include <unordered_map>

#include <QString>
#include <QStringList>

class SoInput;
class SoNode;

namespace vrmlview {

// Notes the line each geometry node is read from while it lives (one file's read; they nest, for
// the files an EXTERNPROTO brings in). Reading thread only.
class GeometryLines {
public:
    explicit GeometryLines(SoInput* input);
    ~GeometryLines();
    GeometryLines(const GeometryLines&) = delete;
    GeometryLines& operator=(const GeometryLines&) = delete;

    // The line node was read from (a PROTO's copy: the line of its instance), or 0.
    int LineOf(const SoNode* node) const;

    // Called as Coin makes a node of one of the checked types.
    static void Made(const SoNode* node);

private:
    SoInput* m_input;
    GeometryLines* m_outer;
    std::unordered_map<const SoNode*, int> m_lines;
};

// Has Coin make the checked types through GeometryLines. Once, after SoDB::init.
void NoteGeometryLines();

struct GeometryMends {
    QStringList notes;                 // one a node, naming it, its line and what was done
    std::int64_t generatedPoints = 0;  // points the grids and extrusions make, once mended
    QString refusal;                   // why the file is not to be drawn at all, or empty
};

// The most node visits one traversal of a file's nodes may make (its USEs multiply them): far
// above the largest worlds of the corpus, and a few tenths of a second a frame.
constexpr std::int64_t kMostNodeVisits = 2000000;

// Checks and mends every geometry node under root (one file's nodes, read with lines). First
// the graph: a node used inside itself is taken out there, and a file whose USEs make more
// than kMostNodeVisits visits is refused, unmended.
GeometryMends MendGeometry(SoNode* root, const GeometryLines& lines, const QString& file);

}  // namespace vrmlview
