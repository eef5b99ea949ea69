#include "scene/browser/world_scan.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vrmlview {

namespace {

// VRML97's lexical rules: white space includes commas, '#' starts a comment to the end of the
// line, strings are double-quoted with backslash escapes, { } [ ] stand alone.
class Tokens {
public:
    explicit Tokens(std::string_view text) : m_text(text) {}

    enum Kind { End, Word, String, Open, Close };
    struct Token {
        Kind kind;
        char bracket;  // '{' or '[' for Open, '}' or ']' for Close
        std::string_view word;
    };

    Token Next() {
        SkipSpace();
        if (m_at >= m_text.size())
            return {End, 0, {}};
        const char c = m_text[m_at];
        if (c == '{' || c == '[') {
            ++m_at;
            return {Open, c, {}};
        }
        if (c == '}' || c == ']') {
            ++m_at;
            return {Close, c, {}};
        }
        if (c == '"') {
            for (++m_at; m_at < m_text.size() && m_text[m_at] != '"'; ++m_at) {
                if (m_text[m_at] == '\\')
                    ++m_at;
            }
            ++m_at;
            return {String, 0, {}};
        }
        // A name ends where a byte that no VRML97 name holds begins, as in Coin's reader; such
        // a byte is a word of its own.
        const std::size_t start = m_at;
        while (m_at < m_text.size() && IsNameByte(m_text[m_at]))
            ++m_at;
        if (m_at == start)
            ++m_at;
        return {Word, 0, m_text.substr(start, m_at - start)};
    }

private:
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '\0';
    }
    static bool IsPunctuation(char c) {
        return c == '{' || c == '}' || c == '[' || c == ']' || c == '"' || c == '#';
    }
    static bool IsNameByte(char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f && !IsPunctuation(c) && c != '\'' && c != ',' && c != '.' &&
               c != '\\';
    }
    void SkipSpace() {
        while (m_at < m_text.size()) {
            if (IsSpace(m_text[m_at])) {
                ++m_at;
            } else if (m_text[m_at] == '#') {
                while (m_at < m_text.size() && m_text[m_at] != '\n' && m_text[m_at] != '\r')
                    ++m_at;
            } else {
                break;
            }
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kMost = INT64_MAX / 2;
    return std::min(a + std::min(b, kMost), kMost);
}

}  // namespace

WorldScan ScanWorld(std::string_view text, int maxNesting, std::int64_t maxNodes) {
    WorldScan scan;
    Tokens tokens(text);

    // A PROTO declaration counts its nodes and depth apart; an instance adds them where it
    // stands (its body replaces the instance's braces).
    struct ProtoFrame {
        std::string name;
        std::int64_t nodes = 0;
        std::size_t bodyLevel = 0;  // nesting level of its body's '{'; 0 until the body opens
        std::size_t deepest = 0;    // deepest level reached inside it, instances expanded
    };
    std::vector<ProtoFrame> protos;
    std::map<std::string, std::int64_t, std::less<>> protoNodes;
    std::map<std::string, std::size_t, std::less<>> protoDepth;  // levels below the root's braces
    std::vector<char> open;                                      // the brackets open at this point

    // DEF names whose node is still open, with the level of its braces: a USE of one of them
    // would make the node its own descendant, which Coin follows round for ever.
    std::map<std::string, std::size_t, std::less<>> openDefs;
    std::vector<std::pair<std::size_t, std::string>> defsByLevel;
    std::string pendingDef;  // a DEF name waiting for its node's type and braces
    int pendingDefAge = 0;

    enum class Expect { Nothing, ProtoName, ExternName, DefName, UseName };
    Expect expect = Expect::Nothing;
    std::string pendingProto;  // a PROTO whose interface or body has not opened yet
    bool pendingIsExtern = false;
    std::string_view lastWord;  // the word right before this token, if it was one

    const auto count = [&](std::int64_t n) {
        std::int64_t& into = protos.empty() ? scan.nodes : protos.back().nodes;
        into = SaturatingAdd(into, n);
    };
    const auto reach = [&](std::size_t level) {
        scan.deepestNesting = static_cast<int>(std::min<std::size_t>(
            std::max<std::size_t>(static_cast<std::size_t>(scan.deepestNesting), level),
            INT32_MAX));
        if (!protos.empty())
            protos.back().deepest = std::max(protos.back().deepest, level);
        return scan.deepestNesting <= maxNesting;
    };
    const auto tooDeep = [&] {
        scan.problem = "it nests deeper than " + std::to_string(maxNesting) + " levels";
        return scan;
    };

    for (Tokens::Token t = tokens.Next(); t.kind != Tokens::End; t = tokens.Next()) {
        std::string_view word;
        switch (t.kind) {
        case Tokens::Word:
            word = t.word;
            if (expect == Expect::DefName) {
                pendingDef = std::string(word);
                pendingDefAge = 0;
                expect = Expect::Nothing;
            } else if (expect == Expect::UseName) {
                expect = Expect::Nothing;
                if (openDefs.count(word)) {
                    scan.problem =
                        "USE " + std::string(word) + " inside the node it names makes a cycle";
                    return scan;
                }
            } else if (expect == Expect::ProtoName || expect == Expect::ExternName) {
                pendingProto = std::string(word);
                pendingIsExtern = expect == Expect::ExternName;
                expect = Expect::Nothing;
                if (pendingIsExtern)
                    protoNodes[pendingProto] = 1;  // its file is read and checked on its own
            } else if (word == "PROTO") {
                expect = Expect::ProtoName;
            } else if (word == "EXTERNPROTO") {
                expect = Expect::ExternName;
            } else if (word == "DEF") {
                expect = Expect::DefName;
            } else if (word == "USE") {
                expect = Expect::UseName;
            }
            break;
        case Tokens::Open:
            if (t.bracket == '{' && !lastWord.empty()) {
                // A node: a type or a PROTO's name before its braces.
                for (const ProtoFrame& p : protos) {
                    if (p.name == lastWord) {
                        scan.problem = "PROTO " + p.name + " uses itself";
                        return scan;
                    }
                }
                const auto found = protoNodes.find(lastWord);
                count(found == protoNodes.end() ? 1 : std::max<std::int64_t>(found->second, 1));
                const auto depth = protoDepth.find(lastWord);
                if (depth != protoDepth.end() && !reach(open.size() + 1 + depth->second))
                    return tooDeep();
                if (!pendingDef.empty()) {
                    openDefs[pendingDef] = open.size() + 1;
                    defsByLevel.emplace_back(open.size() + 1, pendingDef);
                    pendingDef.clear();
                }
            } else if (!pendingProto.empty() && !pendingIsExtern && t.bracket == '[' &&
                       (protos.empty() || protos.back().name != pendingProto)) {
                protos.push_back({pendingProto, 0, 0, 0});  // its interface, whose defaults count
            } else if (!pendingProto.empty() && !pendingIsExtern && t.bracket == '{' &&
                       !protos.empty() && protos.back().name == pendingProto &&
                       protos.back().bodyLevel == 0) {
                protos.back().bodyLevel = open.size() + 1;
                pendingProto.clear();
            }
            open.push_back(t.bracket);
            if (!reach(open.size()))
                return tooDeep();
            break;
        case Tokens::Close:
            while (!defsByLevel.empty() && defsByLevel.back().first >= open.size()) {
                const auto def = openDefs.find(defsByLevel.back().second);
                if (def != openDefs.end() && def->second == defsByLevel.back().first)
                    openDefs.erase(def);
                defsByLevel.pop_back();
            }
            if (!open.empty()) {
                if (!protos.empty() && protos.back().bodyLevel == open.size()) {
                    const ProtoFrame done = protos.back();
                    protos.pop_back();
                    protoNodes[done.name] = done.nodes;
                    protoDepth[done.name] =
                        done.deepest > done.bodyLevel + 1 ? done.deepest - done.bodyLevel - 1 : 0;
                    count(done.nodes);  // Coin makes the declaration's nodes once, too
                    if (!reach(done.deepest))
                        return tooDeep();
                }
                open.pop_back();
            }
            if (pendingIsExtern && t.bracket == ']')
                pendingProto.clear();
            break;
        case Tokens::String:
        case Tokens::End:
            break;
        }
        lastWord = word;
        if (!pendingDef.empty() && ++pendingDefAge > 2)
            pendingDef.clear();  // no node right after the name: not a DEF Coin would read
        if (scan.nodes > maxNodes) {
            scan.problem = "it makes more than " + std::to_string(maxNodes) + " nodes";
            return scan;
        }
    }
    return scan;
}

}  // namespace vrmlview
