// Where the browser looks for a world.
#include <ostream>

#include <gtest/gtest.h>

#include <QStringList>

#include "scene/browser/world_lookup.h"

namespace {

// A URL and the complete list of paths expected for it, in the order they are to be tried. An
// empty list means that the URL gives nothing to read.
struct LookupCase {
    const char* url;
    QStringList expected;
};

// Sits in the namespace of LookupCase so that gtest finds it by argument-dependent lookup. The
// quotes make blanks around a URL, and the empty URL, visible in a failure.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << '"' << c.url << '"'; }

class WorldLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(WorldLookup, TriesTheFilesInOrder) {
    const LookupCase& c = GetParam();
    // The lists are compared whole, so a wrong order or an extra path fails as well.
    EXPECT_EQ(vrmlview::WorldCandidates(QString::fromUtf8(c.url), "/home/op/run",
                                        "/opt/harbex/share/harbex"),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, WorldLookup,
    testing::Values(
        // The main window's "./hbx.wrl": the current folder first, then the resource folder.
        LookupCase{"./hbx.wrl", {"/home/op/run/hbx.wrl", "/opt/harbex/share/harbex/hbx.wrl"}},
        LookupCase{"worlds/../hbx.wrl",
                   {"/home/op/run/hbx.wrl", "/opt/harbex/share/harbex/hbx.wrl"}},
        LookupCase{"/data/crane.wrl", {"/data/crane.wrl"}},
        LookupCase{"file:///data/my%20crane.wrl", {"/data/my crane.wrl"}},
        LookupCase{"  /data/crane.wrl ", {"/data/crane.wrl"}},
        // Only local files are read.
        LookupCase{"http://example.org/hbx.wrl", {}}, LookupCase{"", {}}));

TEST(WorldLookupFolders, SameFolderIsTriedOnce) {
    EXPECT_EQ(vrmlview::WorldCandidates("hbx.wrl", "/opt/h/share/harbex", "/opt/h/share/harbex"),
              QStringList{"/opt/h/share/harbex/hbx.wrl"});
}

}  // namespace
