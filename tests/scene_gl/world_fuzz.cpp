// harbex-world-fuzz: feeds mutated and generated VRML97 worlds to the browser widget and draws
// each one; a crash, a hang (no case may take longer than 20 s) or a load that fails without
// saying why ends the run with the case's files kept for a look. The seeds are the crane's world,
// the VRML97 examples of whitedune-docs (its *.wrl files, when the package is installed) and
// generated geometry; mutations change bytes and spans, and the indices, dimensions and counts
// of geometry nodes.
//   harbex-world-fuzz [--cases N] [--seconds S] [--seed S] [--world SEED-WORLD] [--keep DIR]
//                     [--corpus DIR]
// ctest runs a few hundred cases under Xvfb; run it for as long as you like by hand:
//   xvfb-run -a build/bin/harbex-world-fuzz --seconds 3600 --seed $RANDOM
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <Inventor/errors/SoDebugError.h>

#include "scene/browser/vrml_browser_widget.h"

namespace {

// Turns one seed into a long run of damaged or made-up VRML texts and checks how the browser
// widget copes with each. main reads its options and the seed worlds, then for each case picks a
// recipe per file, writes three files that can refer to one another, loads the first and forces a
// draw. Mutator makes the texts, and its single random engine is shared by all its methods, so
// each case depends on the draws made before it. The case number and folder are globals because
// the alarm handler that ends a stuck case has no other way to reach them.
const char* const kWords[] = {"{",
                              "}",
                              "[",
                              "]",
                              "\"",
                              "#",
                              "DEF",
                              "USE",
                              "PROTO",
                              "EXTERNPROTO",
                              "IS",
                              "ROUTE",
                              "TO",
                              "Transform",
                              "Group",
                              "Shape",
                              "Box",
                              "Sphere",
                              "Inline",
                              "url",
                              "children",
                              "Viewpoint",
                              "ImageTexture",
                              "IndexedFaceSet",
                              "coord",
                              "Coordinate",
                              "point",
                              "coordIndex",
                              "Switch",
                              "choice",
                              "whichChoice",
                              "LOD",
                              "level",
                              "Billboard",
                              "Background",
                              "Extrusion",
                              "Text",
                              "field",
                              "exposedField",
                              "eventIn",
                              "eventOut",
                              "SFNode",
                              "MFNode",
                              "SFVec3f",
                              "-1",
                              "0",
                              "1e38",
                              "-1e38",
                              "nan",
                              "inf",
                              "2147483647",
                              "-2147483648",
                              "0.5",
                              "TRUE",
                              "FALSE",
                              "NULL",
                              "\"a.wrl\"",
                              "\"b.wrl\"",
                              "\"missing.wrl\"",
                              "\"b.wrl#P\"",
                              "\"tex.png\"",
                              "Script",
                              "translation",
                              "rotation",
                              "scale",
                              "0 0 0 0",
                              "1 0 0 1e30",
                              "Trolley",
                              "Container"};

// Numbers that break indices, dimensions and counts.
const char* const kHostileNumbers[] = {"-1",          "-2",    "0",     "1",       "2",
                                       "3",           "7",     "255",   "4000000", "2147483647",
                                       "-2147483648", "32767", "65535", "1e9",     "4294967296"};

// The fields whose numbers say how many of something there are, or which one.
const char* const kCountingFields[] = {"coordIndex",   "colorIndex", "normalIndex", "texCoordIndex",
                                       "xDimension",   "zDimension", "image",       "spine",
                                       "crossSection", "height",     "point",       "color",
                                       "vector",       "scale",      "orientation", "whichChoice"};

// Source of the texts, in three styles: damage to an existing text (Mutate, MutateCounts), word
// soup (Generate), and structured worlds (Geometry, Build). The methods hold no state between
// calls except the engine; Build also resets the names and prototype flags that Node reads.
class Mutator {
public:
    // The same seed gives the same cases only with the same seed world, corpus and standard
    // library: the draws depend on the texts' lengths, and the standard doesn't fix the algorithm
    // of uniform_int_distribution.
    explicit Mutator(unsigned seed) : m_random(seed) {}

    // Gives 0 to n - 1. n must be at least 1, as the distribution is undefined when its upper
    // bound lies below its lower one; callers that pass a size therefore rule out empty containers
    // first.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Changes the numbers after the fields that index or count: a number made hostile, a list
    // cut short, lengthened or emptied.
    std::string MutateCounts(std::string text) {
        // One to six edits. Each searches the text afresh, because the edit before it may have
        // moved or removed the places found.
        const int edits = 1 + Below(6);
        for (int i = 0; i < edits; ++i) {
            // Matching is by plain substring, so "color" also hits colorIndex and colorPerVertex,
            // and "point" hits Viewpoint. The scan further down simply goes on from there to the
            // next number.
            const std::string field = kCountingFields[Below(std::size(kCountingFields))];
            std::vector<std::size_t> places;
            for (std::size_t at = text.find(field); at != std::string::npos;
                 at = text.find(field, at + 1))
                places.push_back(at + field.size());
            // A field the text doesn't have uses up the edit, so a call can return its text
            // unchanged.
            if (places.empty())
                continue;
            // An empty list doesn't stop this scan. In "coordIndex [ ] color Color { color [ 1 0
            // 0" it passes the ] and lands on the 1 of the colours. A } does stop it, since the
            // node has then closed without a number.
            std::size_t at =
                places[static_cast<std::size_t>(Below(static_cast<int>(places.size())))];
            // The first number after the field, and how far its list goes.
            while (at < text.size() && !(std::isdigit(static_cast<unsigned char>(text[at])) ||
                                         text[at] == '-' || text[at] == '}'))
                ++at;
            if (at >= text.size() || text[at] == '}')
                continue;
            // The span runs from the first number to the closing bracket or brace, or for 20000
            // characters at most. A field with a single value has no bracket of its own: after
            // xDimension the span goes on through zDimension to the ] of the height list, so
            // lengthening or emptying it reaches those as well.
            std::size_t end = at;
            while (end < text.size() && text[end] != ']' && text[end] != '}' && end - at < 20000)
                ++end;
            switch (Below(4)) {
            case 0: {  // one number made hostile
                // Only the first number is replaced. It ends at white space, a comma or a closing
                // bracket, so for "[ 0 1 2 ]" the result is, say, "[ -2 1 2 ]".
                std::size_t stop = at;
                while (stop < text.size() &&
                       !std::isspace(static_cast<unsigned char>(text[stop])) && text[stop] != ',' &&
                       text[stop] != ']' && text[stop] != '}')
                    ++stop;
                text.replace(at, stop - at, kHostileNumbers[Below(std::size(kHostileNumbers))]);
                break;
            }
            case 1:  // the list cut short
                text.erase(at + static_cast<std::size_t>(Below(static_cast<int>(end - at) + 1)),
                           end - at);
                // The erase can take everything from the first number to the end of the text,
                // leaving at equal to the size. The position is clamped because insert throws for
                // one past the end.
                text.insert(std::min(at + 1, text.size()), " ");
                break;
            case 2: {  // the list made longer with hostile numbers
                // The leading space keeps the first new number from running into the list's last
                // one. The loop counts down to 0 inclusive, so it adds 1 to 20 numbers.
                std::string more = " ";
                for (int n = Below(20); n >= 0; --n)
                    more += std::string(kHostileNumbers[Below(std::size(kHostileNumbers))]) + " ";
                text.insert(end, more);
                break;
            }
            default:  // the list emptied
                text.erase(at, end - at);
                break;
            }
        }
        return text;
    }

    // Geometry nodes with random counts and indices, many of which do not fit.
    std::string Geometry() {
        // Unlike MutateCounts this needs no seed text. The syntax is kept well formed so that the
        // reader gets as far as the geometry, and the misfit lies in the numbers alone.
        std::string text = "#VRML V2.0 utf8\n";
        const int shapes = 1 + Below(6);
        for (int i = 0; i < shapes; ++i) {
            // 0 to 5 points with x and y of 0, 1 or 2 and z of 0, so empty coordinates, repeated
            // points and faces without area all come up.
            const int points = Below(6);
            std::string coords = "Coordinate { point [";
            for (int p = 0; p < points; ++p)
                coords += " " + std::to_string(Below(3)) + " " + std::to_string(Below(3)) + " 0,";
            coords += " ] }";
            // Writes n numbers, one in eight of them hostile and the rest from -1 to range - 1.
            // With 4 points that is -1 to 3: each index that exists, plus the -1 that ends a face.
            // With range 0 the ordinary numbers are all -1.
            auto list = [this](int n, int range) {
                std::string values = "[";
                for (int v = 0; v < n; ++v)
                    values +=
                        " " + (Below(8) == 0
                                   ? std::string(kHostileNumbers[Below(std::size(kHostileNumbers))])
                                   : std::to_string(Below(range + 1) - 1));
                return values + " ]";
            };
            // The colours are all the same, as only their number matters: it is drawn apart from
            // the indices and often fails to match them.
            auto colours = [this](int n) {
                std::string values = "Color { color [";
                for (int c = 0; c < n; ++c)
                    values += " 1 0 0,";
                return values + " ] }";
            };
            const char* perVertex = Below(2) ? "TRUE" : "FALSE";
            std::string geometry;
            switch (Below(6)) {
            case 0:
                // The index ranges are fixed while the data varies: colorIndex may name colours 0
                // to 2 though only 0 to 3 colours are written, and normalIndex and texCoordIndex
                // are drawn without regard to the length of coordIndex.
                geometry = "IndexedFaceSet { coord " + coords + " coordIndex " +
                           list(Below(16), points) + " color " + colours(Below(4)) +
                           " colorPerVertex " + perVertex + " colorIndex " + list(Below(8), 3) +
                           " normal Normal { vector [ 0 0 1 ] } normalIndex " + list(Below(6), 1) +
                           " texCoord TextureCoordinate { point [ 0 0 1 1 ] } texCoordIndex " +
                           list(Below(6), 2) + " }";
                break;
            case 1:
                geometry = "IndexedLineSet { coord " + coords + " coordIndex " +
                           list(Below(12), points) + " color " + colours(Below(3)) +
                           " colorPerVertex " + perVertex + " }";
                break;
            case 2:
                geometry = "PointSet { coord " + coords + " color " + colours(Below(6)) + " }";
                break;
            case 3: {
                // Each dimension is 0 to 4. One time in six xDimension is written as a hostile
                // number instead, while the heights are still counted from the small x, which
                // gives a grid that claims far more points than it has.
                const int x = Below(5), z = Below(5);
                geometry =
                    "ElevationGrid { xDimension " +
                    (Below(6) ? std::to_string(x)
                              : std::string(kHostileNumbers[Below(std::size(kHostileNumbers))])) +
                    " zDimension " + std::to_string(z) + " height " +
                    list(Below(2) ? x * z : Below(30), 3) + " color " + colours(Below(20)) +
                    " colorPerVertex " + perVertex + " }";
                break;
            }
            case 4:
                // The counts are multiples of 3 for the spine and 2 for the cross-section and
                // scale, because these fields hold vectors. That gives 0 to 3 spine points, 0 to 4
                // outline points and 0 to 2 scales, so the lists may be too short to sweep or may
                // disagree.
                geometry = "Extrusion { spine " + list(3 * Below(4), 3) + " crossSection " +
                           list(2 * Below(5), 3) + " scale " + list(2 * Below(3), 2) + " }";
                break;
            default: {
                const int w = Below(4), h = Below(4);
                // A PixelTexture image is width, height, number of components, then one number per
                // pixel. Components run from 0 to 5, one past the 4 that VRML97 allows, and half
                // the time the pixel count isn't taken from w * h.
                std::string image =
                    std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(Below(6));
                for (int p = Below(2) ? w * h : Below(20); p > 0; --p)
                    image += " 0xFF00FF";
                geometry =
                    "Box {} appearance Appearance { texture PixelTexture { image " + image + " } }";
                break;
            }
            }
            text += "Shape { geometry " + geometry + " }\n";
        }
        return text;
    }

    std::string Mutate(std::string text) {
        // Three times out of four a single edit is made, which leaves most of the world readable
        // and lets the damage get past the parser; otherwise 1 to 12 edits.
        const int edits = Below(4) ? 1 : 1 + Below(12);
        // The test for empty text matters within the loop too: ending early at position 0 or
        // cutting a short text leaves nothing, and Below(0) would follow.
        for (int i = 0; i < edits && !text.empty(); ++i) {
            const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
            switch (Below(6)) {
            case 0:  // flip a byte
                // Any of the 256 values may come up, including NUL, so the text has to be handled
                // by its length and not as a C string.
                text[at] = static_cast<char>(Below(256));
                break;
            case 1:  // cut a span
                // Cuts up to 399 characters; erase stops at the end of the text by itself, as
                // substr does in the next case.
                text.erase(at, static_cast<std::size_t>(Below(400)));
                break;
            case 2:  // copy a span somewhere else
            {
                // The span is copied out before the insert, which moves the text. Copying can
                // repeat a DEF name or put a piece of one node inside another.
                const std::string span = text.substr(at, static_cast<std::size_t>(Below(2000)));
                text.insert(static_cast<std::size_t>(Below(static_cast<int>(text.size()))), span);
                break;
            }
            case 3:  // put a word of the language in
                text.insert(at, std::string(" ") + kWords[Below(std::size(kWords))] + " ");
                break;
            case 4:  // end early
                text.resize(at);
                break;
            default:  // a run of one bracket
                // Up to 2999 copies of one bracket, which tests how deep the reader nests on
                // openers and how it takes closers that match nothing.
                text.insert(at,
                            std::string(static_cast<std::size_t>(Below(3000)), "{[}]"[Below(4)]));
                break;
            }
        }
        return text;
    }

    // A world of random nodes and words, nesting and naming the other files of the case.
    std::string Generate() {
        std::string text = "#VRML V2.0 utf8\n";
        const int words = Below(3000);
        for (int i = 0; i < words; ++i) {
            text += kWords[Below(std::size(kWords))];
            // About one word in eight is followed by a line end. These matter because # is among
            // the words and comments out the rest of its line; without them the first # would hide
            // all that follows.
            text += Below(8) ? " " : "\n";
        }
        return text;
    }

    // A world that mostly parses: random nodes of the kinds that nest, share, include and
    // instantiate, with DEF names used again later (and sometimes inside themselves).
    std::string Build() {
        // Names and prototypes belong to one file, so they are drawn anew for each world; leftover
        // names would give USEs of nodes this text never defines.
        m_names.clear();
        m_hasP = Below(3) == 0;
        m_hasQ = Below(3) == 0;
        std::string text = "#VRML V2.0 utf8\n";
        if (m_hasP)
            text +=
                "PROTO P [ field SFVec3f s 1 1 1 field MFNode kids [] ] { Transform { scale IS s "
                "children IS kids } }\n";
        // Q is looked for in the case's other files, which may or may not declare it there. As
        // b.wrl and c.wrl are made by the same methods, a file can also end up referring to itself
        // or in a ring.
        if (m_hasQ)
            text += "EXTERNPROTO Q [ field MFNode kids ] [ \"b.wrl#P\" \"c.wrl#Q\" ]\n";
        // 1 to 6 top nodes, each with its own depth limit of 0 to 11.
        const int roots = 1 + Below(6);
        for (int i = 0; i < roots; ++i)
            text += Node(Below(12));
        return text;
    }

private:
    // Legal floats, some extreme: 1e30 as a scale can overflow once nested, and 0 flattens
    // whatever is below it.
    std::string Number() {
        static const char* const kNumbers[] = {"0", "1", "-1", "0.5", "1e30", "-1e-30", "3.14159"};
        return kNumbers[Below(std::size(kNumbers))];
    }
    // 0 to 3 children, each allowed one level less than the parent. This step down is what ends
    // the recursion between Node and Children.
    std::string Children(int depth) {
        std::string text = "[ ";
        const int n = Below(4);
        for (int i = 0; i < n; ++i)
            text += Node(depth - 1);
        return text + "] ";
    }
    // Writes one node and, through Children, all that is under it. An inner node has 1.5 children
    // on average and four in five of them try to be inner nodes too, about 1.2 per level, so
    // without the depth limit a tree could grow without end.
    std::string Node(int depth) {
        if (depth <= 0 || Below(5) == 0) {
            // A leaf is a USE one time in three once some name exists. The names list may hold the
            // same name twice, which only makes it likelier to be picked.
            if (!m_names.empty() && Below(3) == 0)
                return "USE " + m_names[Below(static_cast<int>(m_names.size()))] + " ";
            static const char* const kShapes[] = {
                "Shape { geometry Box { size 1 2 3 } } ",
                "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } "
                "geometry Sphere { radius 0.5 } } ",
                "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 "
                "] } "
                "coordIndex [ 0 1 2 -1 0 2 7 -1 ] } } ",
                "Shape { geometry Extrusion { } } ",
                "Shape { geometry Text { string \"x\" } } ",
                "Shape { appearance Appearance { texture ImageTexture { url \"tex.png\" } } "
                "geometry Cone { } } ",
                "Inline { url [ \"b.wrl\" \"c.wrl\" ] } ",
                "Viewpoint { } ",
                "Background { skyColor [ 0 0 1 ] } ",
                "NavigationInfo { headlight FALSE } ",
            };
            return kShapes[Below(std::size(kShapes))];
        }
        std::string text;
        std::string name;
        if (Below(3) == 0) {
            // Only eight names, N0 to N7, so that definitions repeat and a later DEF takes over a
            // name already in use.
            name = "N" + std::to_string(Below(8));
            text += "DEF " + name + " ";
        }
        int kind = Below(7);
        // P and Q exist only where Build declared them; without the declaration the node would be
        // a plain syntax error, so it becomes a Transform.
        if ((kind == 4 && !m_hasP) || (kind == 5 && !m_hasQ))
            kind = 6;
        switch (kind) {
        case 0:
            text += "Group { children " + Children(depth) + "} ";
            break;
        case 1:
            // whichChoice is -1 to 2 and there are 0 to 3 children, so it may pick none or one
            // that isn't there.
            text += "Switch { whichChoice " + std::to_string(Below(4) - 1) + " choice " +
                    Children(depth) + "} ";
            break;
        case 2:
            text += "LOD { range [ " + Number() + " ] level " + Children(depth) + "} ";
            break;
        case 3:
            text += "Billboard { axisOfRotation 0 1 0 children " + Children(depth) + "} ";
            break;
        case 4:
            text += "P { s " + Number() + " " + Number() + " " + Number() + " kids " +
                    Children(depth) + "} ";
            break;
        case 5:
            text += "Q { kids " + Children(depth) + "} ";
            break;
        default:
            text += "Transform { translation " + Number() + " 0 0 rotation 0 0 1 " + Number() +
                    " scale 1 " + Number() + " 1 children " + Children(depth) + "} ";
            break;
        }
        // Added after the children are written, so a USE inside this node can name it only if an
        // earlier node had the same name: with N3 already listed, a new DEF N3 may contain USE N3.
        if (!name.empty())
            m_names.push_back(name);
        return text;
    }

    std::mt19937 m_random;
    // DEF names finished so far in the world being built; Node picks its USEs from here.
    std::vector<std::string> m_names;
    bool m_hasP = false, m_hasQ = false;
};

// Also the loop counter in main, so a hang is reported with the case then running. It is -1 until
// the loop starts.
int theCase = -1;
// Points into a byte array owned by main, which must stay alive and unchanged for as long as the
// alarm can fire.
const char* theFolder = "";

void OnHang(int) {
    char line[256];
    const int n = std::snprintf(line, sizeof line,
                                "world fuzz: case %d did not finish within 20 s "
                                "(files in %s)\n",
                                theCase, theFolder);
    if (n > 0)
        (void)!write(2, line, static_cast<std::size_t>(n));
    // Leaves without running destructors or exit handlers, which would otherwise work on a load
    // stopped halfway. Status 1 is the same as for a case that breaks the widget's promise.
    _exit(1);
}

void Quiet(const SoError*, void*) {}

// Replaces the file of the case before. The length is passed explicitly because mutated texts can
// contain NUL bytes, and the file isn't opened in text mode, so the bytes go out as they are.
bool WriteFile(const QString& path, const std::string& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size());
}

}  // namespace

int main(int argc, char** argv) {
    int cases = 300;
    double seconds = 0;
    unsigned seed = 1;
    QString seedWorld = QStringLiteral(HARBEX_WORLD_FILE);
    QString corpus = QStringLiteral("/usr/share/doc/whitedune-docs");
    QString keep = QDir::tempPath() + QStringLiteral("/harbex-world-fuzz");
    // Options come in pairs of name and value. An unknown pair is skipped, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--cases"))
            cases = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (!std::strcmp(argv[i], "--world"))
            seedWorld = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--keep"))
            keep = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--corpus"))
            corpus = QString::fromLocal8Bit(argv[i + 1]);
    }
    // A time limit overrides --cases: the count becomes 2^30, so in practice the clock ends the
    // run.
    if (seconds > 0)
        cases = 1 << 30;

    VrmlBrowserWidget::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    QFile seedFile(seedWorld);
    // Status 2 means that the run couldn't be set up or a file couldn't be written; status 1 is
    // kept for a case that went wrong.
    if (!seedFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "world fuzz: cannot read %s\n", qPrintable(seedWorld));
        return 2;
    }
    const std::string original = seedFile.readAll().toStdString();
    // Worlds written by others: the examples of a VRML97 editor's documentation.
    std::vector<std::string> examples;
    // QDirIterator gives files in no fixed order, so the same seed may pick other examples on
    // another machine. A folder that doesn't exist yields nothing, and files of 4 MiB or more are
    // left out.
    for (QDirIterator it(corpus, {QStringLiteral("*.wrl")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile example(it.next());
        if (example.open(QIODevice::ReadOnly) && example.size() < (4 << 20))
            examples.push_back(example.readAll().toStdString());
    }
    if (examples.empty())
        std::printf(
            "world fuzz: no VRML97 examples in %s (package whitedune-docs); the crane's "
            "world and generated ones only\n",
            qPrintable(corpus));
    QDir().mkpath(keep);
    // Held in a variable for the rest of main because theFolder keeps a pointer to its data.
    const QByteArray folder = QFile::encodeName(keep);
    theFolder = folder.constData();
    // Installed before the first alarm, as the default action of SIGALRM would end the process
    // without naming the case.
    std::signal(SIGALRM, OnHang);
    SoDebugError::setHandlerCallback(Quiet, nullptr);  // Coin's complaints about bad values

    VrmlBrowserWidget view;
    view.resize(320, 200);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return 2;

    Mutator mutator(seed);
    QElapsedTimer clock;
    clock.start();
    int loaded = 0, refused = 0;
    for (theCase = 0; theCase < cases; ++theCase) {
        // Looked at only between cases, so a run may last longer than asked by the time of one
        // case.
        if (seconds > 0 && clock.elapsed() > seconds * 1000)
            break;
        // Three files that may name each other: a.wrl is loaded.
        for (const char* name : {"a.wrl", "b.wrl", "c.wrl"}) {
            // Eleven recipes, equally likely. Without a corpus the last two work on the seed
            // world, which raises its share from 2 in 11 to 4 in 11.
            const int kind = mutator.Below(11);
            const std::string& example =
                examples.empty() ? original
                                 : examples[static_cast<std::size_t>(
                                       mutator.Below(static_cast<int>(examples.size())))];
            // Recipe 1 makes sure that a second file is pulled in, whatever the random words do;
            // the header that Generate puts after the Inline is read as a comment, since it starts
            // with #.
            const std::string text =
                kind == 0   ? mutator.Generate()
                : kind == 1 ? std::string("#VRML V2.0 utf8\nInline { url \"b.wrl\" }\n") +
                                  mutator.Generate()
                : kind < 4  ? mutator.Build()
                : kind == 4 ? mutator.Mutate(mutator.Build())
                : kind == 5 ? mutator.Mutate(original)
                : kind == 6 ? mutator.MutateCounts(original)
                : kind == 7 ? mutator.Geometry()
                : kind == 8 ? mutator.MutateCounts(mutator.Geometry())
                : kind == 9 ? mutator.MutateCounts(example)
                            : mutator.Mutate(example);
            if (!WriteFile(keep + QLatin1Char('/') + QLatin1String(name), text))
                return 2;
        }
        // The limit covers both the load and the draw. It is lifted before the result is checked,
        // so writing the next case's files isn't counted.
        alarm(20);
        const bool ok = view.LoadWorld(keep + QStringLiteral("/a.wrl"));
        // Renders now instead of whenever the event loop gets to it, so a crash in drawing falls
        // in the case that caused it.
        view.grabFramebuffer();
        alarm(0);
        // A load must either succeed with an empty failure text or fail with one. The test is true
        // for the two other pairs: loaded with a text left over (true == true) and failed without
        // one (false == false).
        if (ok == !view.FailureText().isEmpty()) {
            std::fprintf(
                stderr, "world fuzz: case %d %s but the failure text is \"%s\" (files in %s)\n",
                theCase, ok ? "loaded" : "failed", qPrintable(view.FailureText()), theFolder);
            // Stops at once because the next case would overwrite the three files, which are the
            // evidence.
            return 1;
        }
        ++(ok ? loaded : refused);
    }
    // After the loop theCase equals the number of cases finished, also when the clock ended it.
    std::printf("world fuzz: %d cases from seed %u, %d drawn, %d refused with a reason\n", theCase,
                seed, loaded, refused);
    return 0;
}
