// A quick look at a VRML97 world's text before Coin reads it: how deep it nests, how many nodes
// it makes (PROTO instances counted with their bodies) and whether a PROTO uses itself. Coin's
// reader recurses once per nesting level and expands PROTOs without a bound, so these are the
// checks that keep a hostile or runaway world from overflowing the stack or filling memory. The
// scan also keeps a budget of what reading costs beyond the nodes: Coin copies a string once per
// byte it reads (a 20 MB string takes half a minute), keeps each string, number and USE in
// memory many times its text's size, and copies a PROTO's body at every instance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrmlview {

struct WorldScan {
    int deepestNesting = 0;        // levels of { } and [ ] at the deepest point
    std::int64_t nodes = 0;        // nodes the world makes, PROTO instances expanded
    std::int64_t stringBytes = 0;  // the strings' bytes, each charged kStringCost more
    std::int64_t numbers = 0;      // numbers in the text (coordinates, indices, colours...)
    std::int64_t uses = 0;         // USEs in the text
    std::int64_t instances = 0;    // PROTO instances, those inside PROTO bodies expanded
    int line = 0;                  // the line where the scan stopped
    std::string problem;           // why the world must not be read; empty when it may
};

// What one string costs beyond its bytes (Coin's string and list entry).
constexpr std::int64_t kStringCost = 64;

// The most a world may hold; unlimited where not said.
struct ScanLimits {
    int nesting = 1000;
    std::int64_t nodes = 100000;
    std::int64_t stringBytes = INT64_MAX / 4;
    std::int64_t numbers = INT64_MAX / 4;
    std::int64_t uses = INT64_MAX / 4;
    std::int64_t instances = INT64_MAX / 4;
    std::int64_t imageBytes = INT64_MAX / 4;  // one PixelTexture's width x height x components
};

// Scans text; stops early (with a problem) once nesting passes maxNesting or the nodes pass
// maxNodes. Any bytes are accepted: the scan itself never recurses.
WorldScan ScanWorld(std::string_view text, int maxNesting, std::int64_t maxNodes);
// The same with every limit: stops once one of them is passed.
WorldScan ScanWorld(std::string_view text, const ScanLimits& limits);

// A string of the text: where its opening quote is, its bytes with the quotes, its line.
struct QuotedString {
    std::size_t at;
    std::size_t size;
    int line;
};
// Every string of the text (comments left out), in order.
std::vector<QuotedString> Strings(std::string_view text);

// One EXTERNPROTO of a text as declared: its name, its interface (each entry as its three words,
// "field SFVec3f size") and its URLs (the strings' contents, escapes undone).
struct ExternProtoDeclaration {
    std::string name;
    std::vector<std::string> interface;
    std::vector<std::string> urls;
    int line = 0;
};
// The text's EXTERNPROTOs, those inside PROTO bodies too, in the order Coin reads them.
std::vector<ExternProtoDeclaration> ExternProtos(std::string_view text);

}  // namespace vrmlview
