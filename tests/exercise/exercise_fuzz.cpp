// Reads mutated and generated exercise files and checks what every reading must give, whatever
// the file holds: an exercise whose values are all within the format's ranges, or one
// ExerciseError whose line names the file and stays one short readable line; never another
// exception, a crash or a hang. Some of the cases are also given to harbex-sim, which must end by
// itself with status 0, 1 or 2, and on 2 with exactly one such line.
//
//   harbex_exercise_fuzz [--cases N] [--seed S] [--keep FOLDER] [--verbose]
//
// The same seed gives the same cases. A failing case's file is copied under --keep as
// case-N.json, so that it can be read again by hand.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "exercise/exercise_file.h"
#include "run_sim.h"

namespace {

using Random = std::mt19937_64;

// One in this many cases is read from a file by LoadExerciseFile, one in kSimEvery by harbex-sim.
constexpr long kFileEvery = 10;
// A multiple of kFileEvery, so the cases for the simulator are among those already written to a
// file. With the default 300 cases, 30 are read from a file and up to 6, numbers 0, 50 and so on
// to 250, go to the simulator.
constexpr long kSimEvery = 50;

// The format's keys without their places, so that a known key often lands in an object where it
// does not belong. The last two are near misses: the empty key, and a title with a space behind
// it.
const char* const kKeys[] = {
    "harbex_exercise",
    "title",
    "instruction",
    "level",
    "start",
    "trolley_m",
    "hoist_m",
    "load_mass_kg",
    "cg_z_m",
    "load_offset_y_m",
    "skew_deg",
    "controllers",
    "swing",
    "skew",
    "sway",
    "button",
    "mode",
    "goal",
    "kind",
    "band_m",
    "settle_within_s",
    "travel_speed_m_s",
    "hold_s",
    "limits",
    "time_s",
    "max_swing_m",
    "scoring",
    "points",
    "per_second",
    "per_metre_swing",
    "per_penalty",
    "pace",
    "viewpoint",
    "",
    "title ",
};
const char* const kValues[] = {
    "0",
    "-0",
    "1",
    "-1",
    "2.5",
    "1e400",
    "-1e400",
    "1e-400",
    "1e308",
    "1.7976931348623157e308",
    "4.9e-324",
    "18446744073709551615",
    "18446744073709551616",
    "9223372036854775807",
    "9223372036854775808",
    "-9223372036854775809",
    "2147483648",
    "-2147483649",
    "1000001",
    "00",
    "1.",
    ".5",
    "+1",
    "0x10",
    "NaN",
    "Infinity",
    "true",
    "false",
    "null",
    "\"\"",
    "\"clock\"",
    "\"reach\"",
    "\"stop_and_settle\"",
    "\"\\u0000\"",
    "\"\\ud800\"",
    "\"\\udc00\\ud800\"",
    "\"\\u001b[2J\"",
    "\"\xff\xfe\"",
    "\"\xc3\xa9\"",
    "[]",
    "{}",
    "[1]",
    "[1, 2]",
    "[2, 1]",
    "[1e400, 2]",
    "[\"a\", 2]",
    "{\"button\": 1, \"mode\": 0}",
    "{\"button\": 5, \"mode\": 0}",
    "{\"button\": 1}",
};

// An index from 0 to count - 1. The distribution includes both of its ends, hence the - 1; count
// must be at least 1, as 0 - 1 wraps to the largest size_t and the index would point anywhere.
// Callers check for an empty list or text, or add 1 to a size.
std::size_t Pick(Random& random, std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

// Draws 0 to 99, so 5 is true for the five draws 0 to 4, 0 is never true and 100 would always be.
bool Chance(Random& random, int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
}

// Takes the array by reference so that its length is deduced: an entry added to a table is picked
// without a count to update, and a bare pointer does not compile. The result refers into the array
// and lives no longer than it does.
template <class T, std::size_t N>
const T& PickFrom(Random& random, const T (&items)[N]) {
    return items[Pick(random, N)];
}

// With anyByte false the bytes are printable ASCII, from 0x20 to 0x20 + 94 = 0x7e. With true they
// can be anything, including quotes, NULs and broken UTF-8.
std::string Bytes(Random& random, std::size_t length, bool anyByte) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>(anyByte ? Pick(random, 256) : 0x20 + Pick(random, 95));
    return text;
}

// Something long: a string, a key, a number or a nesting, at times beyond the size limit.
std::string Long(Random& random) {
    // One in twenty lengths is at or just beyond the size limit, the rest are 100 to 20099 bytes.
    // Only the plain string and the run of nines use the length in full.
    const std::size_t length =
        Chance(random, 5) ? kLargestExerciseFile + Pick(random, 1000) : 100 + Pick(random, 20000);
    switch (Pick(random, 5)) {
    case 0:
        return "\"" + std::string(length, 'k') + "\"";
    case 1:
        // A double reaches to about 1.8e308, so 308 nines still fit and 309 do not; most lengths
        // drawn here are beyond it.
        return std::string(length, '9');
    case 2:
        // Digits and exponent add up: 200 zeros with e200 make about 1e400, too large although
        // neither part is so alone.
        return "1" + std::string(Pick(random, 600), '0') + ".5e" +
               std::to_string(Pick(random, 400));
    case 3: {
        // From 10 to 5009 levels, on both sides of the 64 that the reader allows.
        const std::size_t depth = 10 + Pick(random, 5000);
        const char* const open = Chance(random, 50) ? "[" : "{\"a\":";
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += open;
        // The innermost value. The objects need it, as {"a":} would be a syntax error and the
        // depth would no longer be the only thing wrong.
        text += "1";
        // All levels are of one kind, so one run of the matching bracket closes them.
        text += std::string(depth, open[0] == '[' ? ']' : '}');
        return text;
    }
    default:
        // At most 4095 bytes with nothing escaped, so a quote or a backslash among them can end
        // the string early or break it.
        return "\"" + Bytes(random, length % 4096, true) + "\"";
    }
}

// Out of 100 values about 5 are long ones, 19 are plain numbers (20% of the other 95) and 76 come
// from the table.
std::string Value(Random& random) {
    if (Chance(random, 5))
        return Long(random);
    // The remainder is at most 200000 and is made signed before 100000 is taken off, which gives
    // -100000 to 100000. Subtracting from the unsigned value would wrap for the lower half. Half
    // of the numbers get a fraction of up to three digits.
    if (Chance(random, 20))
        return std::to_string(static_cast<long long>(random() % 200001) - 100000) +
               (Chance(random, 50) ? "." + std::to_string(Pick(random, 1000)) : "");
    return PickFrom(random, kValues);
}

// The positions of the values of the text's members: after each "key": up to the next , or }.
std::vector<std::pair<std::size_t, std::size_t>> ValueSpans(const std::string& text) {
    // A plain scan of the text, not a parse, so it also works on a text that earlier edits have
    // broken. The spans come out in ascending order and do not overlap, which NudgeNumbers relies
    // on.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t at = 0;
    while ((at = text.find("\":", at)) != std::string::npos) {
        std::size_t from = at + 2;
        while (from < text.size() && text[from] == ' ')
            ++from;
        std::size_t to = from;
        if (to < text.size() && (text[to] == '{' || text[to] == '[')) {
            // Goes on from the bracket itself, which lies behind the colon just found, so the scan
            // moves forward and still meets the keys inside.
            at = from;
            continue;  // a nested value: its own members are spans
        }
        // A span may keep spaces at its end: in "mode": 0 } it is the 0 and the space after it. A
        // string with a comma in it is cut at the comma.
        while (to < text.size() && text[to] != ',' && text[to] != '}' && text[to] != ']' &&
               text[to] != '\n')
            ++to;
        spans.emplace_back(from, to);
        at = to;
    }
    return spans;
}

// Edits that keep the JSON mostly JSON: a value replaced, a member added or taken out, the end
// cut off or something put after it.
std::string MutateJson(Random& random, std::string text) {
    const std::size_t edits = 1 + Pick(random, 3);
    for (std::size_t e = 0; e < edits; ++e) {
        // Taken anew for each edit, since the edit before may have moved, added or removed values.
        const auto spans = ValueSpans(text);
        switch (Pick(random, 6)) {
        // Two of the six draws, so replacing a value is twice as likely as each of the other
        // edits.
        case 0:
        case 1:
            if (!spans.empty()) {
                const auto [from, to] = spans[Pick(random, spans.size())];
                text.replace(from, to - from, Value(random));
            }
            break;
        case 2: {
            // Starts at a random position so that inner objects are reached too. The + 1 keeps
            // Pick valid for an empty text, which a cut can leave behind; when no brace follows,
            // nothing is put in.
            const std::size_t brace = text.find('{', Pick(random, text.size() + 1));
            // The new member goes first, with a comma after it, which fits an object that already
            // has members. In an empty object it leaves a trailing comma, and a key that is
            // already there becomes a duplicate.
            if (brace != std::string::npos)
                text.insert(brace + 1, "\"" + std::string(PickFrom(random, kKeys)) +
                                           "\": " + Value(random) + ", ");
            break;
        }
        case 3:
            if (!spans.empty()) {
                const auto [from, to] = spans[Pick(random, spans.size())];
                // Steps back from the value to the key's closing quote and from there to its
                // opening one. In "mode": 0 the value is at 8, the search from 6 finds the closing
                // quote at 5, and the search from 4 finds the opening one at 0.
                const std::size_t key = text.rfind('"', text.rfind('"', from - 2) - 1);
                // If the closing quote is the text's first byte, the - 1 above wraps and the
                // search starts at the end of the text; a quote found behind the value is turned
                // down here.
                if (key != std::string::npos && key < from) {
                    // The comma after the member goes with it, so the rest still parses. A last
                    // member has none, and the comma before it stays behind as a syntax error.
                    const std::size_t end = to < text.size() && text[to] == ',' ? to + 1 : to;
                    text.erase(key, end - key);
                }
            }
            break;
        case 4:
            // Any length from nothing to the whole text; the + 1 lets the empty text through Pick.
            text.resize(Pick(random, text.size() + 1));
            break;
        default: {
            // The two tails with a NUL give their length, as a plain literal would end at it. Line
            // ends alone leave the JSON valid, so this edit does not always cause a refusal.
            const std::string tails[] = {
                std::string(1, '\0'), std::string("\0{}", 3), "x", "}", " {}", "\n\n",
                "\xef\xbb\xbf"};
            text += PickFrom(random, tails);
            break;
        }
        }
    }
    return text;
}

// The numbers of the text nudged, so that most stay within their ranges and some just leave them.
std::string NudgeNumbers(Random& random, std::string text) {
    const auto spans = ValueSpans(text);
    // From the last to the first: a replacement of another length moves only what lies behind it,
    // so the spans still to come stay right.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const auto [from, to] = *it;
        const std::string value = text.substr(from, to - from);
        if (value.empty() ||
            !(std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-') ||
            !Chance(random, 15))
            continue;
        // Mostly 0.8 to 1.2 times the value: a hoist of 34.5 can become 41.4, just past its limit
        // of 40. One in ten draws from -1.5 upwards, which can also turn the sign or bring the
        // value near 0.
        const double factor =
            std::uniform_real_distribution<double>(Chance(random, 10) ? -1.5 : 0.8, 1.2)(random);
        // strtod stops at the first character that is no part of the number, so spaces at the
        // span's end do no harm.
        const double nudged = std::strtod(value.c_str(), nullptr) * factor;
        char number[40];
        // A whole number stays whole, as the format's whole numbers must be.
        if (value.find_first_of(".eE") == std::string::npos)
            std::snprintf(number, sizeof number, "%.0f", std::round(nudged));
        else
            std::snprintf(number, sizeof number, "%.17g", nudged);
        text.replace(from, to - from, number);
    }
    return text;
}

// Edits of bytes: changed, put in, taken out.
std::string MutateBytes(Random& random, std::string text) {
    // Bytes that mean something to a JSON reader, with a NUL, an escape and a byte that UTF-8
    // never uses. The braces hold single characters, so no terminator is added to the list.
    const char interesting[] = {'\0', '"', '\\', '{', '}', '[',  ']',    ',',   ':',
                                'e',  '-', '.',  '9', ' ', '\n', '\x1b', '\xff'};
    const std::size_t edits = 1 + Pick(random, 6);
    // An erase can leave nothing, and Pick needs at least one position, so the loop also ends on
    // an empty text.
    for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = Pick(random, text.size());
        switch (Pick(random, 4)) {
        case 0:
            text[at] = PickFrom(random, interesting);
            break;
        case 1:
            text.insert(at, 1, PickFrom(random, interesting));
            break;
        case 2:
            // erase() stops at the end of the text, so the count may reach beyond it.
            text.erase(at, 1 + Pick(random, 16));
            break;
        default:
            text.insert(at, Bytes(random, Pick(random, 12), true));
            break;
        }
    }
    return text;
}

// An exercise made from scratch out of the format's keys, with random values and nesting.
std::string Generated(Random& random, int depth = 0) {
    // Braces, quotes and commas are put where JSON wants them, so a syntax error comes from the
    // values. Keys can repeat or stand in the wrong object.
    std::string text = "{";
    const std::size_t members = Pick(random, depth == 0 ? 14 : 6);
    for (std::size_t m = 0; m < members; ++m) {
        if (m > 0)
            text += ", ";
        text += "\"" + std::string(PickFrom(random, kKeys)) + "\": ";
        // Recursion ends at depth 3, so these objects nest at most four deep; a long value can
        // still go deeper.
        text += depth < 3 && Chance(random, 25) ? Generated(random, depth + 1) : Value(random);
    }
    return text + "}";
}

// What is wrong with an accepted exercise: a value the format does not allow.
std::string CheckAccepted(const Exercise& e) {
    // Both ends count as inside. The ranges below are written out as numbers, so a change of the
    // format's ranges has to be made here as well.
    const auto within = [](double v, double min, double max) {
        return std::isfinite(v) && v >= min && v <= max;
    };
    // An absent window is fine, and so is one whose min equals its max.
    const auto window = [](const std::optional<Window>& w) {
        return !w || (std::isfinite(w->min) && std::isfinite(w->max) && w->min <= w->max);
    };
    if (e.title.empty())
        return "accepted with an empty title";
    if (e.level < 1 || e.level > 5)
        return "accepted with level " + std::to_string(e.level);
    if (!within(e.start.trolley, -62.0, 62.0) || !within(e.start.hoistLength, 6.0, 40.0) ||
        !within(e.start.loadMass, 1000.0, 100000.0) || !within(e.start.cgZ, -2.0, 2.0) ||
        !within(e.start.loadOffsetY, -5.0, 5.0) || !within(e.start.skewDeg, -20.0, 20.0))
        return "accepted with a start out of range";
    // Button 0 is a controller that the file gives as false, so it is allowed here although the
    // file itself may only name buttons 1 to 4.
    for (const ControllerChoice& c : {e.start.swing, e.start.skew, e.start.sway}) {
        if (c.button < 0 || c.button > 4 || c.mode < 0 || c.mode > 1)
            return "accepted with a controller out of range";
    }
    if (!within(e.goal.band, 0.001, 10.0) || !within(e.goal.hold, 0.0, 3600.0) ||
        !within(e.goal.settleWithin, 0.0, 3600.0) ||
        (e.goal.travelSpeed && !within(*e.goal.travelSpeed, 0.1, 20.0)))
        return "accepted with a goal out of range";
    if (!window(e.goal.trolley) || !window(e.goal.hoistLength) || !window(e.goal.skewDeg))
        return "accepted with a window that is not one";
    // The other windows are optional for a reach, but without the trolley's there is no place to
    // get to.
    if (e.goal.kind == GoalKind::kReach && !e.goal.trolley)
        return "accepted a reach without a trolley window";
    if (!within(e.limits.time, 0.06, 3600.0) || !within(e.limits.maxSwing, 0.0, 100.0))
        return "accepted with limits out of range";
    if (!within(e.scoring.points, 0.0, 1e6) || !within(e.scoring.perSecond, 0.0, 1e6) ||
        !within(e.scoring.perMetreSwing, 0.0, 1e6) || !within(e.scoring.perPenalty, 0.0, 1e6))
        return "accepted with scoring out of range";
    // The factor is not looked at when the pace is the clock's.
    if (!e.pace.clock && !within(e.pace.factor, 0.25, 4.0))
        return "accepted with a pace out of range";
    return {};
}

// What is wrong with a refusal's line.
std::string CheckLine(const std::string& line, const std::string& start) {
    // rfind with position 0 looks at the beginning only, which makes it a test for a prefix.
    if (line.rfind(start, 0) != 0)
        return "a line that does not start with " + start + ": " + line.substr(0, 200);
    if (line.size() > 2048)
        return "a line of " + std::to_string(line.size()) + " bytes";
    for (const char c : line) {
        // Where char is signed, a byte such as 0xc3 is -61 and would count as a control character;
        // as unsigned it is 195 and passes. A line end is below 0x20, so this loop also makes sure
        // that the message is one line.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return "a control character in the line: " + line.substr(0, 200);
    }
    return {};
}

// Returns what is wrong, or nothing. `accepted` is set once the reading succeeds, even if a value
// then fails its check, and is left alone on a refusal, so the caller sets it to false first. With
// fromFile the text is not used and must already be in the file at `path`.
std::string CheckRead(const std::string& text, const std::string& path, bool fromFile,
                      bool& accepted) {
    try {
        const Exercise e = fromFile ? LoadExerciseFile(path) : ParseExercise(text, path);
        accepted = true;
        return CheckAccepted(e);
    } catch (const ExerciseError& error) {
        const std::string line = error.what();
        if (line != path + ": " + error.Reason())
            return "the line is not the file and its reason: " + line.substr(0, 200);
        return CheckLine(line, path + ": ");
    } catch (const std::exception& error) {
        // Made a finding like the others, so that one such case does not end the run.
        return std::string("another exception: ") + error.what();
    }
}

std::string CheckSim(const SimRun& run) {
    if (run.signal != 0)
        return "harbex-sim ended by signal " + std::to_string(run.signal);
    if (run.exitStatus < 0)
        return "harbex-sim did not end in time";
    // Looked for before the status, because UndefinedBehaviorSanitizer by default reports and lets
    // the program go on, which could then end with a normal 0 or 1.
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
        if (run.err.find(report) != std::string::npos)
            return std::string("harbex-sim: sanitizer report: ") + report;
    }
    if (run.exitStatus == 0 || run.exitStatus == 1)
        return {};
    if (run.exitStatus != 2)
        return "harbex-sim: status " + std::to_string(run.exitStatus);
    if (!run.out.empty())
        return "harbex-sim: status 2 with standard output";
    // The first line end must be the last byte. The test for empty is needed: there find() gives
    // npos and size() - 1 wraps to the same value, so no output at all would look like one line.
    if (run.err.empty() || run.err.find('\n') != run.err.size() - 1)
        return "harbex-sim: status 2 without exactly one line: " + run.err.substr(0, 200);
    // The line end is taken off first, as CheckLine would refuse it as a control character. The
    // start holds the bare file name because main passes it that way.
    return CheckLine(run.err.substr(0, run.err.size() - 1), "harbex-sim: --exercise: case.json: ");
}

std::vector<std::string> ShippedExercises() {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(HARBEX_EXERCISE_DIR)) {
        if (entry.path().extension() != ".json")
            continue;
        // Binary, so that the bytes reach the mutations unchanged.
        std::ifstream in(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return texts;
}

// One draw in ten is generated, one is random bytes, two change bytes, two nudge numbers and the
// other four change values. `shipped` must not be empty. `kind` is only a label for the output.
std::string MakeCase(Random& random, const std::vector<std::string>& shipped, std::string& kind) {
    const std::string& seed = shipped[Pick(random, shipped.size())];
    switch (Pick(random, 10)) {
    case 0:
        kind = "generated";
        return Generated(random);
    case 1:
        kind = "random bytes";
        return Bytes(random, Pick(random, 2000), true);
    case 2:
    case 3:
        kind = "bytes changed";
        return MutateBytes(random, seed);
    case 4:
    case 5:
        kind = "numbers nudged";
        return NudgeNumbers(random, seed);
    default:
        kind = "values changed";
        return MutateJson(random, seed);
    }
}

}  // namespace

// Ends with 0 when no case failed, 1 when at least one did, and 2 for wrong options or a folder
// without exercises.
int main(int argc, char** argv) {
    long cases = 300;
    std::uint64_t seed = 1;
    std::string keep;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // An option that needs a value but stands last matches none of the branches and ends in
        // the usage line.
        if (option == "--cases" && i + 1 < argc)
            cases = std::atol(argv[++i]);
        else if (option == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (option == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else if (option == "--verbose")
            verbose = true;
        else {
            std::fprintf(stderr, "usage: %s [--cases N] [--seed S] [--keep FOLDER] [--verbose]\n",
                         argv[0]);
            return 2;
        }
    }

    const std::vector<std::string> shipped = ShippedExercises();
    // Stops here because MakeCase picks one of these for each case, and Pick cannot pick from
    // nothing.
    if (shipped.empty()) {
        std::fprintf(stderr, "no exercises in %s\n", HARBEX_EXERCISE_DIR);
        return 2;
    }
    SimFolder folder;
    long failures = 0;
    long accepted = 0;
    long simRuns = 0;
    for (long n = 0; n < cases; ++n) {
        // Each case has its own generator, made from the seed and its number, so case 120 is the
        // same whether 121 or 10000 cases are run. The factor keeps neighbouring seeds apart: seed
        // 1 meets the cases of seed 2 only from number 1000003 on.
        Random random(seed * 1000003u + static_cast<std::uint64_t>(n));
        std::string kind;
        const std::string text = MakeCase(random, shipped, kind);
        const bool fromFile = n % kFileEvery == 0;
        if (fromFile)
            folder.Write("case.json", text);
        bool read = false;
        std::string wrong =
            CheckRead(text, fromFile ? folder.Path("case.json") : "case.json", fromFile, read);
        accepted += read ? 1 : 0;
        // A case that already failed in this process is not given to the simulator, so simRuns can
        // be lower than the cases divided by kSimEvery.
        if (wrong.empty() && n % kSimEvery == 0) {
            // Keeps the file right for the simulator if kSimEvery is ever no multiple of
            // kFileEvery; otherwise it would read the file of an earlier case.
            if (!fromFile)
                folder.Write("case.json", text);
            ++simRuns;
            wrong =
                CheckSim(folder.Run({"--defaults", "--exercise", "case.json", "--ticks", "5"}, 60));
        }
        if (verbose)
            std::printf("case %ld (%s, %zu bytes): %s\n", n, kind.c_str(), text.size(),
                        wrong.empty() ? "ok" : wrong.c_str());
        if (wrong.empty())
            continue;
        ++failures;
        std::printf("FAIL case %ld (%s), seed %llu: %s\n", n, kind.c_str(),
                    static_cast<unsigned long long>(seed), wrong.c_str());
        if (!keep.empty()) {
            std::filesystem::create_directories(keep);
            // Binary again, so that the copy has the very bytes that failed, NULs and line ends
            // included.
            std::ofstream(keep + "/case-" + std::to_string(n) + ".json", std::ios::binary) << text;
        }
    }
    std::printf("%ld cases, seed %llu: %ld accepted, %ld also run by harbex-sim; %ld failed\n",
                cases, static_cast<unsigned long long>(seed), accepted, simRuns, failures);
    return failures == 0 ? 0 : 1;
}
