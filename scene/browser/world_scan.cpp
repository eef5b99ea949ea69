#include "scene/browser/world_scan.h"

#include <algorithm>
#include <map>
#include <utility>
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

// One pass over a world's tokens. Each step returns false once the world is refused; the scan
// then holds the problem and the counts up to that token.
class WorldScanner {
public:
    WorldScanner(int maxNesting, std::int64_t maxNodes)
        : m_maxNesting(maxNesting), m_maxNodes(maxNodes) {}

    WorldScan Scan(std::string_view text) {
        Tokens tokens(text);
        for (Tokens::Token t = tokens.Next(); t.kind != Tokens::End; t = tokens.Next()) {
            if (!Take(t))
                break;
        }
        return m_scan;
    }

private:
    // A PROTO declaration counts its nodes and depth apart; an instance adds them where it
    // stands (its body replaces the instance's braces).
    struct ProtoFrame {
        std::string name;
        std::int64_t nodes = 0;
        std::size_t bodyLevel = 0;  // nesting level of its body's '{'; 0 until the body opens
        std::size_t deepest = 0;    // deepest level reached inside it, instances expanded
    };
    enum class Expect { Nothing, ProtoName, ExternName, DefName, UseName };

    bool Take(const Tokens::Token& t) {
        std::string_view word;
        bool goOn = true;
        switch (t.kind) {
        case Tokens::Word:
            word = t.word;
            goOn = TakeWord(word);
            break;
        case Tokens::Open:
            goOn = OpenBracket(t.bracket);
            break;
        case Tokens::Close:
            goOn = CloseBracket(t.bracket);
            break;
        case Tokens::String:
        case Tokens::End:
            break;
        }
        return goOn && AfterToken(word);
    }

    // A name that a keyword before it asked for, or a keyword that asks for one.
    bool TakeWord(std::string_view word) {
        if (m_expect == Expect::DefName) {
            m_pendingDef = std::string(word);
            m_pendingDefAge = 0;
            m_expect = Expect::Nothing;
        } else if (m_expect == Expect::UseName) {
            m_expect = Expect::Nothing;
            if (m_openDefs.count(word))
                return Refuse("USE " + std::string(word) +
                              " inside the node it names makes a cycle");
        } else if (m_expect == Expect::ProtoName || m_expect == Expect::ExternName) {
            m_pendingProto = std::string(word);
            m_pendingIsExtern = m_expect == Expect::ExternName;
            m_expect = Expect::Nothing;
            if (m_pendingIsExtern)
                m_protoNodes[m_pendingProto] = 1;  // its file is read and checked on its own
        } else if (word == "PROTO") {
            m_expect = Expect::ProtoName;
        } else if (word == "EXTERNPROTO") {
            m_expect = Expect::ExternName;
        } else if (word == "DEF") {
            m_expect = Expect::DefName;
        } else if (word == "USE") {
            m_expect = Expect::UseName;
        }
        return true;
    }

    bool OpenBracket(char bracket) {
        if (bracket == '{' && !m_lastWord.empty()) {
            if (!OpenNode())
                return false;
        } else if (!m_pendingProto.empty() && !m_pendingIsExtern && bracket == '[' &&
                   (m_protos.empty() || m_protos.back().name != m_pendingProto)) {
            m_protos.push_back({m_pendingProto, 0, 0, 0});  // its interface, whose defaults count
        } else if (!m_pendingProto.empty() && !m_pendingIsExtern && bracket == '{' &&
                   !m_protos.empty() && m_protos.back().name == m_pendingProto &&
                   m_protos.back().bodyLevel == 0) {
            m_protos.back().bodyLevel = m_open.size() + 1;
            m_pendingProto.clear();
        }
        m_open.push_back(bracket);
        return Reach(m_open.size());
    }

    // A node: a type or a PROTO's name before its braces.
    bool OpenNode() {
        for (const ProtoFrame& p : m_protos) {
            if (p.name == m_lastWord)
                return Refuse("PROTO " + p.name + " uses itself");
        }
        const auto found = m_protoNodes.find(m_lastWord);
        Count(found == m_protoNodes.end() ? 1 : std::max<std::int64_t>(found->second, 1));
        const auto depth = m_protoDepth.find(m_lastWord);
        if (depth != m_protoDepth.end() && !Reach(m_open.size() + 1 + depth->second))
            return false;
        if (!m_pendingDef.empty()) {
            m_openDefs[m_pendingDef] = m_open.size() + 1;
            m_defsByLevel.emplace_back(m_open.size() + 1, m_pendingDef);
            m_pendingDef.clear();
        }
        return true;
    }

    bool CloseBracket(char bracket) {
        CloseDefs();
        if (!m_open.empty()) {
            if (!m_protos.empty() && m_protos.back().bodyLevel == m_open.size() && !CloseProto())
                return false;
            m_open.pop_back();
        }
        if (m_pendingIsExtern && bracket == ']')
            m_pendingProto.clear();
        return true;
    }

    // The DEF names whose node closes here may be used again.
    void CloseDefs() {
        while (!m_defsByLevel.empty() && m_defsByLevel.back().first >= m_open.size()) {
            const auto def = m_openDefs.find(m_defsByLevel.back().second);
            if (def != m_openDefs.end() && def->second == m_defsByLevel.back().first)
                m_openDefs.erase(def);
            m_defsByLevel.pop_back();
        }
    }

    // A PROTO's body ends: what an instance of it makes is known from here on.
    bool CloseProto() {
        const ProtoFrame done = m_protos.back();
        m_protos.pop_back();
        m_protoNodes[done.name] = done.nodes;
        m_protoDepth[done.name] =
            done.deepest > done.bodyLevel + 1 ? done.deepest - done.bodyLevel - 1 : 0;
        Count(done.nodes);  // Coin makes the declaration's nodes once, too
        return Reach(done.deepest);
    }

    bool AfterToken(std::string_view word) {
        m_lastWord = word;
        if (!m_pendingDef.empty() && ++m_pendingDefAge > 2)
            m_pendingDef.clear();  // no node right after the name: not a DEF Coin would read
        if (m_scan.nodes > m_maxNodes)
            return Refuse("it makes more than " + std::to_string(m_maxNodes) + " nodes");
        return true;
    }

    void Count(std::int64_t n) {
        std::int64_t& into = m_protos.empty() ? m_scan.nodes : m_protos.back().nodes;
        into = SaturatingAdd(into, n);
    }

    // Records that nesting reached level; refuses the world once that is too deep.
    bool Reach(std::size_t level) {
        m_scan.deepestNesting = static_cast<int>(std::min<std::size_t>(
            std::max<std::size_t>(static_cast<std::size_t>(m_scan.deepestNesting), level),
            INT32_MAX));
        if (!m_protos.empty())
            m_protos.back().deepest = std::max(m_protos.back().deepest, level);
        if (m_scan.deepestNesting <= m_maxNesting)
            return true;
        return Refuse("it nests deeper than " + std::to_string(m_maxNesting) + " levels");
    }

    bool Refuse(std::string problem) {
        m_scan.problem = std::move(problem);
        return false;
    }

    const int m_maxNesting;
    const std::int64_t m_maxNodes;
    WorldScan m_scan;

    std::vector<ProtoFrame> m_protos;
    std::map<std::string, std::int64_t, std::less<>> m_protoNodes;
    std::map<std::string, std::size_t, std::less<>> m_protoDepth;  // levels below the root's braces
    std::vector<char> m_open;  // the brackets open at this point

    // DEF names whose node is still open, with the level of its braces: a USE of one of them
    // would make the node its own descendant, which Coin follows round for ever.
    std::map<std::string, std::size_t, std::less<>> m_openDefs;
    std::vector<std::pair<std::size_t, std::string>> m_defsByLevel;
    std::string m_pendingDef;  // a DEF name waiting for its node's type and braces
    int m_pendingDefAge = 0;

    Expect m_expect = Expect::Nothing;
    std::string m_pendingProto;  // a PROTO whose interface or body has not opened yet
    bool m_pendingIsExtern = false;
    std::string_view m_lastWord;  // the word right before this token, if it was one
};

}  // namespace

WorldScan ScanWorld(std::string_view text, int maxNesting, std::int64_t maxNodes) {
    return WorldScanner(maxNesting, maxNodes).Scan(text);
}

}  // namespace vrmlview
