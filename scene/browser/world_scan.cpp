#include "scene/browser/world_scan.h"

#include <algorithm>
#include <charconv>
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

    enum Kind { End, Word, Number, String, Open, Close };
    struct Token {
        Kind kind;
        char bracket;           // '{' or '[' for Open, '}' or ']' for Close
        std::string_view word;  // a Word's or a Number's text
        std::size_t bytes;      // a String's length
    };

    int Line() const { return m_line; }
    int TokenLine() const { return m_tokenLine; }  // where the last token began
    std::size_t At() const { return std::min(m_at, m_text.size()); }

    Token Next() {
        SkipSpace();
        m_tokenLine = m_line;
        if (m_at >= m_text.size())
            return {End, 0, {}, 0};
        const char c = m_text[m_at];
        if (c == '{' || c == '[') {
            ++m_at;
            return {Open, c, {}, 0};
        }
        if (c == '}' || c == ']') {
            ++m_at;
            return {Close, c, {}, 0};
        }
        if (c == '"') {
            const std::size_t start = m_at;
            for (++m_at; m_at < m_text.size() && m_text[m_at] != '"'; ++m_at) {
                if (m_text[m_at] == '\n')
                    ++m_line;
                if (m_text[m_at] == '\\')
                    ++m_at;
            }
            ++m_at;
            return {String, 0, {}, std::min(m_at, m_text.size()) - start};
        }
        // No VRML97 name begins with a digit, a sign or a point: such a word is a number.
        if (IsNumberByte(c) && !IsNameStart(c)) {
            const std::size_t start = m_at;
            while (m_at < m_text.size() && IsNumberByte(m_text[m_at]))
                ++m_at;
            return {Number, 0, m_text.substr(start, m_at - start), 0};
        }
        // A name ends where a byte that no VRML97 name holds begins, as in Coin's reader; such
        // a byte is a word of its own.
        const std::size_t start = m_at;
        while (m_at < m_text.size() && IsNameByte(m_text[m_at]))
            ++m_at;
        if (m_at == start)
            ++m_at;
        return {Word, 0, m_text.substr(start, m_at - start), 0};
    }

private:
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '\0';
    }
    static bool IsPunctuation(char c) {
        return c == '{' || c == '}' || c == '[' || c == ']' || c == '"' || c == '#';
    }
    static bool IsNumberByte(char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' ||
               c == 'x' || c == 'X' || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    static bool IsNameStart(char c) {
        return !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
    }
    static bool IsNameByte(char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f && !IsPunctuation(c) && c != '\'' && c != ',' && c != '.' &&
               c != '\\';
    }
    void SkipSpace() {
        while (m_at < m_text.size()) {
            if (IsSpace(m_text[m_at])) {
                m_line += m_text[m_at] == '\n';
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
    int m_line = 1;
    int m_tokenLine = 1;
};

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kMost = INT64_MAX / 2;
    return std::min(a + std::min(b, kMost), kMost);
}

// One pass over a world's tokens. Each step returns false once the world is refused; the scan
// then holds the problem and the counts up to that token.
class WorldScanner {
public:
    explicit WorldScanner(const ScanLimits& limits)
        : m_maxNesting(limits.nesting), m_maxNodes(limits.nodes), m_limits(limits) {}

    WorldScan Scan(std::string_view text) {
        Tokens tokens(text);
        m_tokens = &tokens;
        for (Tokens::Token t = tokens.Next(); t.kind != Tokens::End; t = tokens.Next()) {
            if (!Take(t))
                break;
        }
        m_scan.line = tokens.Line();
        m_tokens = nullptr;
        return m_scan;
    }

private:
    // A PROTO declaration counts its nodes and depth apart; an instance adds them where it
    // stands (its body replaces the instance's braces).
    struct ProtoFrame {
        std::string name;
        std::int64_t nodes = 0;
        std::int64_t instances = 0;  // PROTO instances in its body, expanded
        std::size_t bodyLevel = 0;   // nesting level of its body's '{'; 0 until the body opens
        std::size_t deepest = 0;     // deepest level reached inside it, instances expanded
    };
    enum class Expect { Nothing, ProtoName, ExternName, DefName, UseName, ImageName };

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
        case Tokens::Number:
            ++m_scan.numbers;
            goOn = TakeNumber(t.word);
            break;
        case Tokens::String:
            m_scan.stringBytes =
                SaturatingAdd(m_scan.stringBytes, static_cast<std::int64_t>(t.bytes) + kStringCost);
            m_image = 0;
            break;
        case Tokens::End:
            break;
        }
        return goOn && AfterToken(word);
    }

    // A name that a keyword before it asked for, or a keyword that asks for one.
    bool TakeWord(std::string_view word) {
        m_image = 0;
        if (m_expect == Expect::ImageName) {
            m_expect = Expect::Nothing;
            StartImage();
            return true;
        }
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
            ++m_scan.uses;
        } else if (word == "image") {
            StartImage();  // a PixelTexture's: width, height, components, then the pixels
        } else if (word == "SFImage") {
            m_expect = Expect::ImageName;  // a PROTO's field: its name, then its default
        }
        return true;
    }

    void StartImage() {
        m_image = 1;
        m_imageLine = m_tokens->TokenLine();
    }

    // The three numbers that begin an image say how many bytes Coin sets aside for it, before
    // it reads a pixel.
    bool TakeNumber(std::string_view number) {
        if (m_image == 0)
            return true;
        std::int64_t value = -1;
        const bool hex = number.size() > 2 && number[0] == '0' && (number[1] | 0x20) == 'x';
        const char* first = number.data() + (hex ? 2 : 0);
        const auto [end, error] =
            std::from_chars(first, number.data() + number.size(), value, hex ? 16 : 10);
        if (error != std::errc() || end != number.data() + number.size())
            value = -1;
        m_imageSize[m_image - 1] = value;
        if (m_image < 3) {
            ++m_image;
            return true;
        }
        m_image = 0;
        const std::int64_t w = m_imageSize[0], h = m_imageSize[1], c = m_imageSize[2];
        if (w < 0 || h < 0 || c < 0 || c > 4)
            return true;  // Coin refuses it itself
        if (w > 32767 || h > 32767 || w * h * c > m_limits.imageBytes)
            return Refuse("the image at line " + std::to_string(m_imageLine) + " (" +
                          std::to_string(w) + " x " + std::to_string(h) + " x " +
                          std::to_string(c) + ") is larger than " +
                          std::to_string(m_limits.imageBytes >> 20) + " MB");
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
        if (found != m_protoNodes.end()) {
            const auto inside = m_protoInstances.find(m_lastWord);
            const std::int64_t instances =
                1 + (inside == m_protoInstances.end() ? 0 : inside->second);
            std::int64_t& into = m_protos.empty() ? m_scan.instances : m_protos.back().instances;
            into = SaturatingAdd(into, instances);
        }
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
        m_protoInstances[done.name] = done.instances;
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
        if (m_scan.stringBytes > m_limits.stringBytes)
            return Refuse("its strings hold more than " + Amount(m_limits.stringBytes) +
                          " bytes (at line " + std::to_string(m_tokens->Line()) + ")");
        if (m_scan.numbers > m_limits.numbers)
            return Refuse("it holds more than " + Amount(m_limits.numbers) + " numbers");
        if (m_scan.uses > m_limits.uses)
            return Refuse("it holds more than " + Amount(m_limits.uses) + " USEs");
        if (m_scan.instances > m_limits.instances)
            return Refuse("it makes more than " + Amount(m_limits.instances) + " PROTO instances");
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

    // 1,000,000 as "1,000,000".
    static std::string Amount(std::int64_t n) {
        std::string digits = std::to_string(n);
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<std::size_t>(at), ",");
        return digits;
    }

    const int m_maxNesting;
    const std::int64_t m_maxNodes;
    const ScanLimits m_limits;
    WorldScan m_scan;
    const Tokens* m_tokens = nullptr;

    // An image's size, number by number: m_image is the next one (1 to 3), 0 outside one.
    int m_image = 0;
    int m_imageLine = 0;
    std::int64_t m_imageSize[3] = {0, 0, 0};

    std::vector<ProtoFrame> m_protos;
    std::map<std::string, std::int64_t, std::less<>> m_protoNodes;
    std::map<std::string, std::int64_t, std::less<>> m_protoInstances;  // inside each body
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
    ScanLimits limits;
    limits.nesting = maxNesting;
    limits.nodes = maxNodes;
    return ScanWorld(text, limits);
}

WorldScan ScanWorld(std::string_view text, const ScanLimits& limits) {
    return WorldScanner(limits).Scan(text);
}

std::vector<QuotedString> Strings(std::string_view text) {
    std::vector<QuotedString> strings;
    Tokens tokens(text);
    for (Tokens::Token t = tokens.Next(); t.kind != Tokens::End; t = tokens.Next()) {
        if (t.kind == Tokens::String)
            strings.push_back({tokens.At() - t.bytes, t.bytes, tokens.TokenLine()});
    }
    return strings;
}

std::vector<ExternProtoDeclaration> ExternProtos(std::string_view text) {
    std::vector<ExternProtoDeclaration> found;
    Tokens tokens(text);
    // Where an EXTERNPROTO is in its declaration: its name, its interface's [ ], its URL or
    // URLs' [ ].
    enum class At { Outside, Name, InterfaceOpens, Interface, Urls, UrlList } at = At::Outside;
    std::string entry;
    int words = 0;
    for (Tokens::Token t = tokens.Next(); t.kind != Tokens::End; t = tokens.Next()) {
        if (at == At::Outside) {
            if (t.kind == Tokens::Word && t.word == "EXTERNPROTO") {
                found.push_back({});
                found.back().line = tokens.TokenLine();
                at = At::Name;
            }
            continue;
        }
        ExternProtoDeclaration& declaration = found.back();
        switch (at) {
        case At::Name:
            declaration.name = std::string(t.word);
            at = t.kind == Tokens::Word ? At::InterfaceOpens : At::Outside;
            break;
        case At::InterfaceOpens:
            at = t.kind == Tokens::Open && t.bracket == '[' ? At::Interface : At::Outside;
            break;
        case At::Interface:
            if (t.kind == Tokens::Close) {
                at = At::Urls;
            } else {
                entry += (words ? " " : "") + std::string(t.word);
                if (++words == 3) {
                    declaration.interface.push_back(entry);
                    entry.clear();
                    words = 0;
                }
            }
            break;
        case At::Urls:
        case At::UrlList:
            if (t.kind == Tokens::String) {
                // The string's bytes between its quotes, with VRML97's escapes undone.
                const std::string_view quoted = text.substr(tokens.At() - t.bytes, t.bytes);
                std::string url;
                for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
                    if (quoted[i] == '\\' && i + 2 < quoted.size())
                        ++i;
                    url += quoted[i];
                }
                declaration.urls.push_back(url);
                if (at == At::Urls)
                    at = At::Outside;
            } else if (at == At::Urls && t.kind == Tokens::Open && t.bracket == '[') {
                at = At::UrlList;
            } else {
                at = At::Outside;
            }
            break;
        case At::Outside:
            break;
        }
        if (at == At::Outside) {
            entry.clear();
            words = 0;
        }
    }
    return found;
}

}  // namespace vrmlview
