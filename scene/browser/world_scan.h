// A quick look at a VRML97 world's text before Coin reads it: how deep it nests, how many nodes
// it makes (PROTO instances counted with their bodies) and whether a PROTO uses itself. Coin's
// reader recurses once per nesting level and expands PROTOs without a bound, so these are the
// checks that keep a hostile or runaway world from overflowing the stack or filling memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vrmlview {

struct WorldScan {
    int deepestNesting = 0;  // levels of { } and [ ] at the deepest point
    std::int64_t nodes = 0;  // nodes the world makes, PROTO instances expanded
    std::string problem;     // why the world must not be read; empty when it may
};

// Scans text; stops early (with a problem) once nesting passes maxNesting or the nodes pass
// maxNodes. Any bytes are accepted: the scan itself never recurses.
WorldScan ScanWorld(std::string_view text, int maxNesting, std::int64_t maxNodes);

}  // namespace vrmlview
