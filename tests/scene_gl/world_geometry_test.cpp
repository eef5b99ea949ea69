// Geometry whose indices, dimensions or counts do not fit its data is mended before Coin draws
// it, and the note names the node and its line. Each world is loaded by harbex-world-probe in a
// process of its own: the worlds here used to crash the view.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoNode.h>

#include "scene/browser/coin_paths.h"
#include "scene/browser/world_reader.h"

namespace {

const char kHeader[] = "#VRML V2.0 utf8\n";

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores only.
struct FaultyGeometry {
    const char* name;
    const char* body;  // the world after its header line
    const char* note;  // part of the note expected
};
// GoogleTest finds this by the argument's type and uses it to show the parameter; otherwise it
// would print the struct's raw bytes.
void PrintTo(const FaultyGeometry& g, std::ostream* out) { *out << g.name; }

const FaultyGeometry kFaulty[] = {
    {"line_index_past_the_coordinates",
     "Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] }\n"
     "coordIndex [ 0 1 4000000 -1 ] } }\n",
     "IndexedLineSet at line 2 of "},
    {"grid_wider_than_its_heights",
     "Shape { geometry ElevationGrid { xDimension 2147483647 zDimension 2 height [ 0 0 0 0 ] } }\n",
     "ElevationGrid at line 2 of "},
    {"grid_of_negative_size",
     "Shape { geometry ElevationGrid { xDimension -3 zDimension 2 height [ 0 0 ] } }\n",
     "ElevationGrid at line 2"},
    {"face_index_below_minus_one",
     "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
     "coordIndex [ 0 1 2 -1 0 1 -7 -1 ] } }\n",
     "1 of its 2 faces name coordinates that are not there"},
    {"colour_index_past_the_colours",
     "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
     "coordIndex [ 0 1 2 -1 ] color Color { color [ 1 0 0, 0 1 0 ] } colorIndex [ 0 1 9 -1 ] "
     "} }\n",
     "its colours (2) or their indices do not fit"},
    {"fewer_face_colours_than_faces",
     "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
     "coordIndex [ 0 1 2 -1 2 1 0 -1 ] colorPerVertex FALSE color Color { color [ 1 0 0 ] } } }\n",
     "its colours (1)"},
    {"vertex_colours_indexed_by_coordinates_past_them",
     "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
     "coordIndex [ 0 1 2 -1 ] color Color { color [ 1 0 0 ] } } }\n",
     "its colours (1)"},
    {"normal_index_past_the_normals",
     "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
     "coordIndex [ 0 1 2 -1 ] normal Normal { vector [ 0 0 1 ] } normalIndex [ 0 0 5 -1 ] } }\n",
     "its normals (1)"},
    {"texture_coordinates_fewer_than_the_vertices",
     "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
     "coordIndex [ 0 1 2 -1 ] texCoord TextureCoordinate { point [ 0 0, 1 0 ] } } }\n",
     "its texture coordinates (2)"},
    {"texture_coordinate_index_shorter_than_the_faces",
     "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
     "coordIndex [ 0 1 2 -1 ] texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1 ] }\n"
     "texCoordIndex [ 0 1 ] } }\n",
     "its texture coordinates (3)"},
    {"coord_that_is_not_a_coordinate",
     "Shape { geometry IndexedFaceSet { coord Color { color [ 1 0 0 ] } coordIndex [ 0 0 0 -1 ] "
     "} }\n",
     "its coord is not a Coordinate node"},
    {"point_colours_fewer_than_the_points",
     "Shape { geometry PointSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] }\n"
     "color Color { color [ 1 0 0 ] } } }\n",
     "PointSet at line 2"},
    {"grid_colours_fewer_than_its_points",
     "Shape { geometry ElevationGrid { xDimension 2 zDimension 2 height [ 0 0 0 0 ]\n"
     "color Color { color [ 1 0 0 ] } } }\n",
     "1 colours for 4 points"},
    {"extrusion_along_one_point", "Shape { geometry Extrusion { spine [ 0 0 0 ] } }\n",
     "Extrusion at line 2"},
    // Coin reads the unquoted b" as a string and the USE as code; the text's checks see a
    // string from b" to the last line's quote, and no USE inside the Group.
    {"node_that_coin_reads_inside_itself",
     "DEF Loop Group { children [ Shape { geometry Text { string [ \"a\" b\" ] } } USE Loop ] }\n"
     "Shape { geometry Text { string \"c\" } }\n",
     "Group \"Loop\" in "},
    {"named_node_inside_a_proto_instance",
     "PROTO Rail [] { Shape { geometry DEF Rails IndexedLineSet {\n"
     "coord Coordinate { point [ 0 0 0 ] } coordIndex [ 0 3 -1 ] } } }\n"
     "Transform { children [\nRail {} ] }\n",
     "IndexedLineSet \"Rails\" at line 5"},
};

class FaultyGeometries : public testing::TestWithParam<FaultyGeometry> {};

// Runs once per row. The order of checks matters: finished, then not crashed, then the output, so
// that a hang or crash is reported as such and not as a missing note.
TEST_P(FaultyGeometries, AreMendedAndNamedAndTheWorldIsDrawn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString world = folder.filePath("faulty.wrl");
    {
        // The inner block closes the file, which flushes it to disk before the probe opens it.
        QFile file(world);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(kHeader) + GetParam().body);
    }
    QProcess probe;
    // The probe's error output goes straight to the test's own, so only standard output is
    // captured and searched for the note.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(HARBEX_WORLD_PROBE, {world});
    ASSERT_TRUE(probe.waitForStarted());
    // The probe is killed and waited for before the test gives up, so it no longer runs when the
    // temporary folder is removed.
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        FAIL() << "the view did not finish loading within 30 s";
    }
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << "the view crashed";
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    // The world must still load: a mended fault is reported in a note after this first line and
    // doesn't refuse the whole file.
    EXPECT_TRUE(output.startsWith("loaded\n")) << output.toStdString();
    EXPECT_TRUE(output.contains(GetParam().note)) << output.toStdString();
    EXPECT_TRUE(output.contains(world)) << output.toStdString();
}

// Names each case after its row instead of its index, so a failure or a filter keeps its meaning
// when rows are added.
INSTANTIATE_TEST_SUITE_P(Worlds, FaultyGeometries, testing::ValuesIn(kFaulty),
                         [](const auto& info) { return std::string(info.param.name); });

// The checks above see the world as read; a ROUTE may shrink a geometry's points or colours
// afterwards. Coin checks indices as it draws, and leaves out what does not fit.
TEST(GeometryChangedByRoutes, IsDrawnWithoutWhatNoLongerFits) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString world = folder.filePath("shrinking.wrl");
    {
        QFile file(world);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each interpolator has two keys and two values, so it sends a single value: at fraction
        // 0.5 Shrink sends just the point 0.5 0.5 0.5. The first event thus leaves Lines and Faces
        // with 1 point for the indices 0 to 3, Points with 1 point for 3 colours, and Colours with
        // 1 colour instead of 4. As loaded, everything fits, so the checks made on reading have
        // nothing to mend.
        file.write(QByteArray(kHeader) + R"(
DEF Clock TimeSensor { loop TRUE cycleInterval 0.5 }
DEF Shrink CoordinateInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 1 1 1 ] }
DEF Tint ColorInterpolator { key [ 0 1 ] keyValue [ 1 0 0, 0 1 0 ] }
Shape { geometry IndexedLineSet { coord DEF Lines Coordinate {
  point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 -1 ] } }
Shape { geometry IndexedFaceSet { coord DEF Faces Coordinate {
  point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 -1 ]
  color DEF Colours Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 1 ] } } }
Shape { geometry PointSet { coord DEF Points Coordinate { point [ 0 0 0, 1 0 0, 2 0 0 ] }
  color Color { color [ 1 0 0, 1 0 0, 1 0 0 ] } } }
ROUTE Clock.fraction_changed TO Shrink.set_fraction
ROUTE Clock.fraction_changed TO Tint.set_fraction
ROUTE Shrink.value_changed TO Lines.set_point
ROUTE Shrink.value_changed TO Faces.set_point
ROUTE Shrink.value_changed TO Points.set_point
ROUTE Tint.value_changed TO Colours.set_color
)");
    }
    QProcess probe;
    // The channels stay separate and the errors aren't forwarded as in the test above, because
    // they are examined below.
    probe.start(HARBEX_WORLD_PROBE, {QStringLiteral("--run-for"), QStringLiteral("1500"), world});
    // Also false when the probe couldn't be started, so no separate wait for the start is needed.
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << "the view crashed";
    EXPECT_TRUE(probe.readAllStandardOutput().startsWith("loaded\n"));
    const QByteArray errors = probe.readAllStandardError();
    // Frames were drawn, and the view measured the world, while the points were fewer than the
    // indices: Coin said so as it drew or measured.
    EXPECT_TRUE(errors.contains("Erroneous") || errors.contains("out of bounds"))
        << errors.toStdString();
    // The line end put in front lets the search match a first line too, while the one in the
    // pattern keeps "10 frames" from passing for "0 frames".
    EXPECT_FALSE(("\n" + errors).contains("\n0 frames while the world ran"))
        << errors.toStdString();
}

// Only the faces that name missing coordinates go, with their colours; the rest stay as written.
TEST(GeometryMending, KeepsTheGoodFacesAndTheirColours) {
    QTemporaryDir folder;
    const QString world = folder.filePath("mixed.wrl");
    {
        QFile file(world);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // There are 4 points, so of the three faces only the middle one, 1 9 3, names a missing
        // one. With colorPerVertex FALSE, colorIndex has one entry per face: the first face uses
        // colour 2, the bad one 0 and the last 1.
        file.write(QByteArray(kHeader) +
                   "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, "
                   "0 1 0, 1 1 0 ] }\n"
                   "coordIndex [ 0 1 2 -1 1 9 3 -1 1 3 2 -1 ]\n"
                   "color Color { color [ 1 0 0, 0 1 0, 0 0 1 ] } colorPerVertex FALSE "
                   "colorIndex [ 2 0 1 ] } }\n");
    }
    // Read in this process, without the view, so that the mended fields can be compared value by
    // value. The world comes with a reference that the test has to give back at the end.
    const vrmlview::WorldRead read = vrmlview::ReadWorld(world);
    ASSERT_NE(read.world, nullptr) << read.error.toStdString();
    // One faulty node gives one note, even though both its faces and its colour indices are
    // changed.
    ASSERT_EQ(read.notes.size(), 1);
    EXPECT_TRUE(read.notes[0].contains("IndexedFaceSet at line 2")) << read.notes[0].toStdString();
    // The action must outlive the use of the paths, which are taken by reference.
    SoSearchAction search;
    const SoPathList& paths =
        vrmlview::SearchAllOfType(search, read.world, SoVRMLIndexedFaceSet::getClassTypeId());
    ASSERT_EQ(paths.getLength(), 1);
    auto* faces = static_cast<SoVRMLIndexedFaceSet*>(vrmlview::FoundNode(paths[0]));
    // getValues points into the field's own storage, so the values are copied; vectors also let a
    // failed comparison print both lists.
    const std::vector<int> coordIndex(faces->coordIndex.getValues(0),
                                      faces->coordIndex.getValues(0) + faces->coordIndex.getNum());
    const std::vector<int> colorIndex(faces->colorIndex.getValues(0),
                                      faces->colorIndex.getValues(0) + faces->colorIndex.getNum());
    // The middle face is gone along with its -1, and the last one keeps its order 1 3 2.
    EXPECT_EQ(coordIndex, (std::vector<int>{0, 1, 2, -1, 1, 3, 2, -1}));
    // The second entry left with its face. Had the list stayed 2 0 1, the last face would have
    // taken colour 0.
    EXPECT_EQ(colorIndex, (std::vector<int>{2, 1}));
    EXPECT_NE(faces->color.getValue(), nullptr);
    // The paths hold references to nodes of the world, so they are dropped before the world is
    // released. faces must not be used after this.
    search.reset();
    read.world->unref();
}

// The crane's world and the VRML97 examples of whitedune-docs (when installed) read without a
// note: the checks leave sound geometry alone.
TEST(GeometryMending, LeavesSoundWorldsAlone) {
    QStringList worlds{QStringLiteral(HARBEX_WORLD_FILE)};
    const QDir examples(QStringLiteral("/usr/share/doc/whitedune-docs/docs/typical_vrml_examples"));
    // A folder that isn't there lists no files, so without the package only the crane's world is
    // checked. Subfolders aren't searched.
    for (const QString& name : examples.entryList({QStringLiteral("*.wrl")}, QDir::Files))
        worlds << examples.filePath(name);
    for (const QString& path : worlds) {
        const vrmlview::WorldRead read = vrmlview::ReadWorld(path);
        // world can be null when a read fails, and only a world that exists has a reference to
        // give back.
        if (read.world)
            read.world->unref();
        // Only notes that give a line count against a world here; notes of other kinds are let
        // through.
        for (const QString& note : read.notes)
            EXPECT_FALSE(note.contains(QLatin1String(" at line "))) << note.toStdString();
    }
}

}  // namespace
