/*
 * Reads an exercise in stages, where the first problem found ends the reading with an
 * ExerciseError. LoadExerciseFile takes a bounded read of a regular file; ParseExercise then
 * checks the raw text, lets nlohmann parse it and walks the tree with an ObjectReader for each
 * object. A reader remembers the keys it was asked for, so its CheckNoOthers has to come after its
 * last read. Broken text is placed by line and column, a wrong value by its JSON pointer.
 */
#include "exercise/exercise_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "params/bounded_read.h"
#include "params/crane_limits.h"
#include "params/error_text.h"
#include "params/number_text.h"

namespace {

using nlohmann::json;

// Upper bound for the time limit, the settling time and the hold time alike.
constexpr double kLongestRun = 3600.0;  // s
constexpr std::int32_t kLowestLevel = 1;
constexpr std::int32_t kHighestLevel = 5;
// Far deeper than the format's four levels; a file nested deeper is no exercise.
constexpr std::size_t kDeepestNesting = 64;

// Reads one JSON object's members, naming each by its JSON pointer in errors.
class ObjectReader {
public:
    // Keeps references to the value and the file name, so both must outlive the reader;
    // ParseExercise holds the parsed root until ReadExercise returns. The root's pointer is empty,
    // which is why a root that is no object is reported at "/".
    ObjectReader(const json& value, std::string pointer, const std::string& file)
        : m_value(value), m_pointer(std::move(pointer)), m_file(file) {
        if (!m_value.is_object())
            Fail(m_pointer.empty() ? "/" : m_pointer, "expected an object");
    }

    [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const {
        throw ExerciseError(m_file, pointer, problem);
    }

    std::string PointerOf(const std::string& key) const { return m_pointer + "/" + key; }

    // Does not count as reading the key: an optional member found here must still be read, or
    // CheckNoOthers refuses it.
    bool Has(const std::string& key) const { return m_value.contains(key); }

    const json& Member(const std::string& key) {
        // A set, so a key may be read twice, as ReadPace and ReadController do to look at the type
        // first.
        m_read.insert(key);
        const auto it = m_value.find(key);
        if (it == m_value.end())
            Fail(PointerOf(key), "missing");
        return *it;
    }

    double Number(const std::string& key) {
        const json& v = Member(key);
        if (!v.is_number())
            Fail(PointerOf(key), "expected a number");
        const double d = v.get<double>();
        if (!std::isfinite(d))
            Fail(PointerOf(key), "expected a finite number");
        return d;
    }

    // Both bounds are allowed values. The one-argument Number has already refused NaN, which would
    // pass both comparisons here.
    double Number(const std::string& key, double min, double max) {
        const double d = Number(key);
        if (d < min || d > max)
            Fail(PointerOf(key),
                 "out of range: " + FormatSignificant(min, 7) + " to " + FormatSignificant(max, 7));
        return d;
    }

    // Takes JSON integers only: 3 is accepted, 3.0 is a floating-point value to the parser and is
    // refused. The final cast loses nothing, as min and max are themselves 32-bit.
    std::int32_t Whole(const std::string& key, std::int32_t min, std::int32_t max) {
        const json& v = Member(key);
        // An unsigned value beyond the signed range would wrap round when read as signed.
        bool whole = false;
        std::int64_t n = 0;
        // Asked first because nlohmann's is_number_integer is true for unsigned values as well.
        // 18446744073709551615 read as signed would come out as -1; here it leaves whole false and
        // is refused.
        if (v.is_number_unsigned()) {
            const std::uint64_t u = v.get<std::uint64_t>();
            whole = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            n = whole ? static_cast<std::int64_t>(u) : 0;
        } else if (v.is_number_integer()) {
            whole = true;
            n = v.get<std::int64_t>();
        }
        if (!whole || n < min || n > max)
            Fail(PointerOf(key), "expected a whole number from " + std::to_string(min) + " to " +
                                     std::to_string(max));
        return static_cast<std::int32_t>(n);
    }

    std::string Text(const std::string& key) {
        const json& v = Member(key);
        if (!v.is_string())
            Fail(PointerOf(key), "expected a string");
        return v.get<std::string>();
    }

    // Equal ends are allowed, so [5, 5] is a window of a single value.
    Window WindowOf(const std::string& key) {
        const json& v = Member(key);
        const std::string at = PointerOf(key);
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(at, "expected [min, max], two numbers");
        Window w{v[0].get<double>(), v[1].get<double>()};
        if (!std::isfinite(w.min) || !std::isfinite(w.max))
            Fail(at, "expected finite numbers");
        if (w.min > w.max)
            Fail(at, "min is greater than max");
        return w;
    }

    // The parent marks just this key as read. The child starts with its own empty set, so whoever
    // reads it must call CheckNoOthers on it too.
    ObjectReader Object(const std::string& key) {
        return ObjectReader(Member(key), PointerOf(key), m_file);
    }

    // Every member must have been read: a misspelt key is refused, not ignored.
    void CheckNoOthers() const {
        // nlohmann's json iterates its keys in sorted order, so of several unknown keys the first
        // in that order is named, not the first in the file.
        for (const auto& [key, unused] : m_value.items()) {
            if (!m_read.count(key))
                Fail(PointerOf(Shown(key)), "unknown key");
        }
    }

private:
    const json& m_value;
    std::string m_pointer;
    const std::string& m_file;
    std::set<std::string> m_read;
};

// The key itself is required: a controller is left out by writing false, which gives a default
// ControllerChoice. true passes the first test by and is refused by the second, since it is no
// object.
ControllerChoice ReadController(ObjectReader& controllers, const std::string& key) {
    const json& v = controllers.Member(key);
    if (v.is_boolean() && !v.get<bool>())
        return ControllerChoice{};
    if (!v.is_object())
        controllers.Fail(controllers.PointerOf(key),
                         "expected false or an object {\"button\": 1..4, \"mode\": 0 or 1}");
    ObjectReader choice = controllers.Object(key);
    ControllerChoice c;
    c.button = choice.Whole("button", 1, 4);
    c.mode = choice.Whole("mode", 0, 1);
    choice.CheckNoOthers();
    return c;
}

// Takes the reader by value, as a temporary from top.Object, and finishes it here with
// CheckNoOthers. Apart from the controllers, every member is required.
ExerciseStart ReadStart(ObjectReader start) {
    ExerciseStart s;
    // The limits are those of crane_limits.h, which the scoring also uses for its end stop and
    // hoist penalties.
    s.trolley = start.Number("trolley_m", -kTrolleyEndStop, kTrolleyEndStop);
    s.hoistLength = start.Number("hoist_m", kMinHoistLength, 40.0);
    s.loadMass = start.Number("load_mass_kg", 1000.0, 100000.0);
    s.cgZ = start.Number("cg_z_m", -2.0, 2.0);
    s.loadOffsetY = start.Number("load_offset_y_m", -5.0, 5.0);
    s.skewDeg = start.Number("skew_deg", -20.0, 20.0);
    ObjectReader controllers = start.Object("controllers");
    s.swing = ReadController(controllers, "swing");
    s.skew = ReadController(controllers, "skew");
    s.sway = ReadController(controllers, "sway");
    controllers.CheckNoOthers();
    start.CheckNoOthers();
    return s;
}

// Only the keys of the chosen kind are read, so CheckNoOthers refuses those of the other:
// travel_speed_m_s in a reach goal or trolley_m in a stop_and_settle goal is an unknown key. A
// reach goal always leaves here with its trolley window set, which ScoreRun relies on when it
// dereferences it.
ExerciseGoal ReadGoal(ObjectReader goal) {
    ExerciseGoal g;
    const std::string kind = goal.Text("kind");
    if (kind == "stop_and_settle") {
        g.kind = GoalKind::kStopAndSettle;
        g.settleWithin = goal.Number("settle_within_s", 0.0, kLongestRun);
        if (goal.Has("travel_speed_m_s"))
            g.travelSpeed = goal.Number("travel_speed_m_s", 0.1, 20.0);
    } else if (kind == "reach") {
        g.kind = GoalKind::kReach;
        g.trolley = goal.WindowOf("trolley_m");
    } else {
        goal.Fail(goal.PointerOf("kind"),
                  "expected \"stop_and_settle\" or \"reach\", not \"" + Shown(kind) + "\"");
    }
    g.band = goal.Number("band_m", 0.001, 10.0);
    // These windows are optional for both kinds, though OnTarget tests them for a reach only. A
    // key left out keeps the default of ExerciseGoal.
    if (goal.Has("hoist_m"))
        g.hoistLength = goal.WindowOf("hoist_m");
    if (goal.Has("skew_deg"))
        g.skewDeg = goal.WindowOf("skew_deg");
    if (goal.Has("hold_s"))
        g.hold = goal.Number("hold_s", 0.0, kLongestRun);
    goal.CheckNoOthers();
    return g;
}

// A factor of real time, or "clock" for the window's own pace.
ExercisePace ReadPace(ObjectReader& top) {
    ExercisePace pace;
    // Looks at the type before choosing how to read: 0.5 goes to the range check, "clock" sets the
    // flag, any other text is refused.
    if (top.Member("pace").is_string()) {
        if (top.Text("pace") != "clock")
            top.Fail(top.PointerOf("pace"), "expected a number from 0.25 to 4 or \"clock\"");
        pace.clock = true;
    } else {
        pace.factor = top.Number("pace", 0.25, 4.0);
    }
    return pace;
}

Exercise ReadExercise(const json& root, const std::string& fileName) {
    ObjectReader top(root, "", fileName);
    // Read before everything else, so that a file of a later format is refused for its version and
    // not for a key this reader does not know. A 2 passes the range check and fails the comparison
    // below.
    const std::int32_t version = top.Whole("harbex_exercise", 1, 1000000);
    if (version != 1)
        top.Fail("/harbex_exercise",
                 "format version " + std::to_string(version) + " is newer than this program's 1");
    Exercise e;
    // The name is the file name without folder and last extension: "drills/stop.json" gives
    // "stop".
    e.name = std::filesystem::path(fileName).stem().string();
    e.title = top.Text("title");
    if (e.title.empty())
        top.Fail("/title", "empty");
    // Must be present but, unlike the title, may be empty.
    e.instruction = top.Text("instruction");
    if (top.Has("level"))
        e.level = top.Whole("level", kLowestLevel, kHighestLevel);
    e.start = ReadStart(top.Object("start"));
    e.goal = ReadGoal(top.Object("goal"));

    ObjectReader limits = top.Object("limits");
    e.limits.time = limits.Number("time_s", 0.06, kLongestRun);
    e.limits.maxSwing = limits.Number("max_swing_m", 0.0, 100.0);
    limits.CheckNoOthers();

    // The object as a whole is optional, but once it is there all four figures are required;
    // without it the defaults of ExerciseScoring stay.
    if (top.Has("scoring")) {
        ObjectReader scoring = top.Object("scoring");
        e.scoring.points = scoring.Number("points", 0.0, 1e6);
        e.scoring.perSecond = scoring.Number("per_second", 0.0, 1e6);
        e.scoring.perMetreSwing = scoring.Number("per_metre_swing", 0.0, 1e6);
        e.scoring.perPenalty = scoring.Number("per_penalty", 0.0, 1e6);
        scoring.CheckNoOthers();
    }
    if (top.Has("pace"))
        e.pace = ReadPace(top);
    if (top.Has("viewpoint"))
        e.viewpoint = top.Text("viewpoint");
    // Has to stay after the optional members above, or a valid file that uses one of them would be
    // refused.
    top.CheckNoOthers();
    return e;
}

// The line and column (1-based) of a byte offset.
std::string LineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's message without its prefix and position, on one line; the text it quotes from the
// file ("last read: '...'") cut, as an unterminated string quotes the rest of the file.
std::string ParseProblem(const json::exception& error) {
    std::string message = error.what();
    // The first ": " follows nlohmann's error name and position, which the caller replaces by its
    // own place. A message without one is kept whole.
    const std::size_t colon = message.find(": ");
    if (colon != std::string::npos)
        message = message.substr(colon + 2);
    const std::string lastRead = "last read: '";
    const std::size_t token = message.find(lastRead);
    if (token != std::string::npos) {
        // The token ends the message, or is followed by what was expected.
        const std::size_t from = token + lastRead.size();
        // Searched from the back, because the quoted token may itself contain this text; the last
        // occurrence is the one that closes the quote.
        std::size_t to = message.rfind("'; expected ");
        if (to == std::string::npos || to < from)
            to = message.back() == '\'' ? message.size() - 1 : std::string::npos;
        // If no closing quote is found, the message stays as it is rather than being cut at a
        // guessed place.
        if (to != std::string::npos && to >= from)
            message = message.substr(0, from) +
                      Shown(std::string_view(message).substr(from, to - from)) + message.substr(to);
    }
    return OneLine(message);
}

// Where the parser gave up: nlohmann reports a number beyond a double's range without its place,
// so the text is read again, to that error, by an event reader that keeps nothing.
class ErrorLocator : public nlohmann::json_sax<json> {
public:
    // Returning true tells the parser to go on; the values themselves are dropped.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const json::exception&) override {
        // The position is past the token that failed; the place named is its first character.
        at_ = position >= lastToken.size() ? position - lastToken.size() : 0;
        token_ = lastToken;
        // Ends the second parse at the error, with the place and token kept for ParseJson.
        return false;
    }

    std::size_t At() const { return at_; }
    const std::string& Token() const { return token_; }

private:
    std::size_t at_ = 0;
    std::string token_;
};

// What no JSON reader is asked to take: a file larger than any exercise, a NUL byte (the JSON
// reader would end the text there and ignore the rest), nesting far deeper than the format's.
void CheckText(const std::string& text, const std::string& fileName) {
    // ReadBounded may hand over one byte more than the limit so that this test can tell a full
    // file from one too large: 1048576 bytes pass, 1048577 do not.
    if (text.size() > kLargestExerciseFile)
        throw ExerciseError(fileName, "",
                            "more than " + std::to_string(kLargestExerciseFile >> 20) +
                                " MB; that is no exercise file");
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        throw ExerciseError(fileName, LineAndColumn(text, nul),
                            "a NUL byte; an exercise file is text");
    // Counts open brackets outside strings. A "[" in a title adds nothing, and an escaped quote
    // does not end the string, so the brackets after it are still skipped.
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counted before the comparison: the 64th open bracket passes, the 65th is refused at
            // its own position.
            if (++depth > kDeepestNesting)
                throw ExerciseError(fileName, LineAndColumn(text, i),
                                    "nested deeper than " + std::to_string(kDeepestNesting) +
                                        " arrays and objects");
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closing bracket with none open is left for the parser to report; subtracting from
            // 0 would wrap the unsigned depth to a huge value.
            --depth;
        }
    }
}

// Lets no nlohmann exception out: each becomes an ExerciseError, with a line and column for the
// two kinds whose place can be found. The handler of the base class must stay last, or it would
// catch the other two as well.
json ParseJson(const std::string& text, const std::string& fileName) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& error) {
        // byte is one past the character that broke the parse.
        const std::size_t at = error.byte > 0 ? error.byte - 1 : 0;
        throw ExerciseError(fileName, LineAndColumn(text, at), ParseProblem(error));
    } catch (const json::out_of_range& error) {
        ErrorLocator locator;
        json::sax_parse(text, &locator);
        // Id 406 is nlohmann's number overflow, raised by a number such as 1e999.
        if (error.id == 406)
            throw ExerciseError(fileName, LineAndColumn(text, locator.At()),
                                "the number " + Shown(locator.Token()) +
                                    " is beyond the range of numbers (about 1.8e308)");
        throw ExerciseError(fileName, LineAndColumn(text, locator.At()), ParseProblem(error));
    } catch (const json::exception& error) {
        throw ExerciseError(fileName, "", ParseProblem(error));
    }
}

// The title of a file that is JSON but no exercise, for a list that names it all the same.
std::string TitleOf(const json& root) {
    // Runs while another error is being handled, so it tests each type instead of throwing; a root
    // that is a list, or a title that is a number, gives an empty title.
    if (!root.is_object())
        return {};
    const auto title = root.find("title");
    return title != root.end() && title->is_string() ? title->get<std::string>() : std::string();
}

std::string ErrnoText(int error) { return std::strerror(error); }

// The file's bytes, at most one more than kLargestExerciseFile; only a regular file is read, and a
// FIFO is not waited for.
std::string ReadBounded(const std::string& path) {
    // O_NONBLOCK makes the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is then checked on the open descriptor,
    // so the file tested is the file read, even if the path changes in between.
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw ExerciseError(path, "", "no such file");
        throw ExerciseError(path, "", "cannot read the file: " + ErrnoText(error));
    }
    struct stat status {};
    if (::fstat(in, &status) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(in);
        throw ExerciseError(path, "", "cannot read the file: " + ErrnoText(error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(in);
        const char* what = S_ISDIR(status.st_mode)                              ? "a folder"
                           : S_ISFIFO(status.st_mode)                           ? "a FIFO"
                           : S_ISSOCK(status.st_mode)                           ? "a socket"
                           : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                                                                                : "something";
        throw ExerciseError(path, "", std::string(what) + ", not a file");
    }
    // The descriptor is closed before the result is examined, so the throw below does not leave it
    // open.
    const BoundedText read = ReadAtMost(in, kLargestExerciseFile);
    ::close(in);
    if (read.error != 0)
        throw ExerciseError(path, "", "cannot read the file: " + ErrnoText(read.error));
    return read.text;
}

}  // namespace

// The file "a.json", the place "/title" and the problem "empty" give the message "a.json: /title:
// empty" and the reason "/title: empty". With no place, the reason is the problem alone.
ExerciseError::ExerciseError(const std::string& file, const std::string& place,
                             const std::string& problem)
    : std::runtime_error(file + ": " + (place.empty() ? problem : place + ": " + problem)),
      reason_(place.empty() ? problem : place + ": " + problem) {}

Exercise ParseExercise(const std::string& text, const std::string& fileName) {
    // Comes before the parse, since the parser is to see only text that passed these checks.
    // Errors from these two calls carry no title, as there is no parsed root to take it from.
    CheckText(text, fileName);
    const json root = ParseJson(text, fileName);
    try {
        return ReadExercise(root, fileName);
    } catch (ExerciseError& error) {
        // Caught by reference and passed on with a bare throw, so the caller gets this same error
        // with the title added.
        error.SetTitle(TitleOf(root));
        throw;
    } catch (const json::exception& error) {
        // Every value is checked before it is read; should one slip through, it is still this
        // file's one line.
        ExerciseError failure(fileName, "/", ParseProblem(error));
        failure.SetTitle(TitleOf(root));
        throw failure;
    }
}

Exercise LoadExerciseFile(const std::string& path) {
    // The path doubles as the file name, so it appears in the messages and its stem names the
    // exercise.
    return ParseExercise(ReadBounded(path), path);
}
