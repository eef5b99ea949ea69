// harbex-world-fuzz: feeds mutated and generated VRML97 worlds to the browser widget and draws
// each one; a crash, a hang (no case may take longer than 20 s) or a load that fails without
// saying why ends the run with the case's files kept for a look.
//   harbex-world-fuzz [--cases N] [--seconds S] [--seed S] [--world SEED-WORLD] [--keep DIR]
// ctest runs a few hundred cases under Xvfb; run it for as long as you like by hand:
//   xvfb-run -a build/bin/harbex-world-fuzz --seconds 3600 --seed $RANDOM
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
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <Inventor/errors/SoDebugError.h>

#include "scene/browser/vrml_browser_widget.h"

namespace {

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

class Mutator {
public:
    explicit Mutator(unsigned seed) : m_random(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string Mutate(std::string text) {
        const int edits = Below(4) ? 1 : 1 + Below(12);
        for (int i = 0; i < edits && !text.empty(); ++i) {
            const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
            switch (Below(6)) {
            case 0:  // flip a byte
                text[at] = static_cast<char>(Below(256));
                break;
            case 1:  // cut a span
                text.erase(at, static_cast<std::size_t>(Below(400)));
                break;
            case 2:  // copy a span somewhere else
            {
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
            text += Below(8) ? " " : "\n";
        }
        return text;
    }

    // A world that mostly parses: random nodes of the kinds that nest, share, include and
    // instantiate, with DEF names used again later (and sometimes inside themselves).
    std::string Build() {
        m_names.clear();
        m_hasP = Below(3) == 0;
        m_hasQ = Below(3) == 0;
        std::string text = "#VRML V2.0 utf8\n";
        if (m_hasP)
            text +=
                "PROTO P [ field SFVec3f s 1 1 1 field MFNode kids [] ] { Transform { scale IS s "
                "children IS kids } }\n";
        if (m_hasQ)
            text += "EXTERNPROTO Q [ field MFNode kids ] [ \"b.wrl#P\" \"c.wrl#Q\" ]\n";
        const int roots = 1 + Below(6);
        for (int i = 0; i < roots; ++i)
            text += Node(Below(12));
        return text;
    }

private:
    std::string Number() {
        static const char* const kNumbers[] = {"0", "1", "-1", "0.5", "1e30", "-1e-30", "3.14159"};
        return kNumbers[Below(std::size(kNumbers))];
    }
    std::string Children(int depth) {
        std::string text = "[ ";
        const int n = Below(4);
        for (int i = 0; i < n; ++i)
            text += Node(depth - 1);
        return text + "] ";
    }
    std::string Node(int depth) {
        if (depth <= 0 || Below(5) == 0) {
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
            name = "N" + std::to_string(Below(8));
            text += "DEF " + name + " ";
        }
        int kind = Below(7);
        if ((kind == 4 && !m_hasP) || (kind == 5 && !m_hasQ))
            kind = 6;
        switch (kind) {
        case 0:
            text += "Group { children " + Children(depth) + "} ";
            break;
        case 1:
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
        if (!name.empty())
            m_names.push_back(name);
        return text;
    }

    std::mt19937 m_random;
    std::vector<std::string> m_names;
    bool m_hasP = false, m_hasQ = false;
};

int theCase = -1;
const char* theFolder = "";

void OnHang(int) {
    char line[256];
    const int n = std::snprintf(line, sizeof line,
                                "world fuzz: case %d did not finish within 20 s "
                                "(files in %s)\n",
                                theCase, theFolder);
    if (n > 0)
        (void)!write(2, line, static_cast<std::size_t>(n));
    _exit(1);
}

void Quiet(const SoError*, void*) {}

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
    QString keep = QDir::tempPath() + QStringLiteral("/harbex-world-fuzz");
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
    }
    if (seconds > 0)
        cases = 1 << 30;

    VrmlBrowserWidget::PrepareSurfaceFormat();
    QApplication app(argc, argv);
    QFile seedFile(seedWorld);
    if (!seedFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "world fuzz: cannot read %s\n", qPrintable(seedWorld));
        return 2;
    }
    const std::string original = seedFile.readAll().toStdString();
    QDir().mkpath(keep);
    const QByteArray folder = QFile::encodeName(keep);
    theFolder = folder.constData();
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
        if (seconds > 0 && clock.elapsed() > seconds * 1000)
            break;
        // Three files that may name each other: a.wrl is loaded.
        for (const char* name : {"a.wrl", "b.wrl", "c.wrl"}) {
            const int kind = mutator.Below(6);
            const std::string text =
                kind == 0   ? mutator.Generate()
                : kind == 1 ? std::string("#VRML V2.0 utf8\nInline { url \"b.wrl\" }\n") +
                                  mutator.Generate()
                : kind < 4  ? mutator.Build()
                : kind == 4 ? mutator.Mutate(mutator.Build())
                            : mutator.Mutate(original);
            if (!WriteFile(keep + QLatin1Char('/') + QLatin1String(name), text))
                return 2;
        }
        alarm(20);
        const bool ok = view.LoadWorld(keep + QStringLiteral("/a.wrl"));
        view.grabFramebuffer();
        alarm(0);
        if (ok == !view.FailureText().isEmpty()) {
            std::fprintf(
                stderr, "world fuzz: case %d %s but the failure text is \"%s\" (files in %s)\n",
                theCase, ok ? "loaded" : "failed", qPrintable(view.FailureText()), theFolder);
            return 1;
        }
        ++(ok ? loaded : refused);
    }
    std::printf("world fuzz: %d cases from seed %u, %d drawn, %d refused with a reason\n", theCase,
                seed, loaded, refused);
    return 0;
}
