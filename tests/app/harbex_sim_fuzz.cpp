// Runs harbex-sim on random and mutated input (command lines, commands files, settings files,
// --set values) and checks what every run must do whatever it is given: end by itself without a
// signal or a sanitizer report, with status 0 (or 1 after a failed tick) or 2, and on status 2
// with nothing on standard output and exactly one readable line on standard error.
//
//   harbex_sim_fuzz [--cases N] [--seed S] [--keep FOLDER] [--verbose]
//
// The same seed gives the same cases. A failing case's folder (its files, and args.txt with its
// command line) is copied under --keep, so it can be run again by hand.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "run_sim.h"

namespace {

using Random = std::mt19937_64;

// Drawn both for the lines of a settings file and for --set.
const char* const kKeys[] = {
    "WXACCEL", "WXVELOC", "WXMAX",    "WXMIN",    "TXACCEL",   "TXVELOC", "TXMAX",
    "TXMIN",   "CLACCEL", "CLVELOC",  "CLMAX",    "CLMIN",     "A12",     "A23",
    "A14",     "C12",     "C23",      "C14",      "KS",        "DS",      "Skew",
    "Sway",    "Swing",   "Skewmode", "Swaymode", "Swingmode",
};
// Holds near misses beside the usual spellings: a plain space where the other entry has %20, and
// drives in lower case.
const char* const kSections[] = {
    "Drives", "Cabling", "Cable%20Dynamics", "Controllers", "Cable Dynamics", "General", "drives"};
// Mixes plain numbers with ones at the edge of a type: 4294967295 and 4294967296 lie on either
// side of the 32-bit unsigned limit, -2147483648 and -2147483649 on either side of the signed one,
// and 1e999 is too large for a double. The entries starting with @ imitate the notation Qt's
// QSettings uses in ini files for values that are not plain text.
const char* const kValues[] = {
    "",
    "0",
    "-0",
    "1",
    "-1",
    "1.5",
    "2.5e-1",
    "1e308",
    "1e999",
    "-1e999",
    "nan",
    "inf",
    "0x10",
    "1,5",
    " 7 ",
    "+3",
    "4294967295",
    "4294967296",
    "-2147483648",
    "-2147483649",
    "99999999999999999999999",
    "1.",
    ".5",
    "e5",
    "--1",
    "6",
    "-55",
    "2.0e7",
    "2.0e6",
    "651",
    "25000",
    "abc",
    "\"12\"",
    "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QFoo)",
    "@ByteArray(xyz)",
    "@Invalid()",
    "@@odd",
    "1;2",
    "\\n",
    "é",
    "\x1b[31m",
};
const char* const kOptions[] = {
    "--ticks", "--defaults", "--settings", "--set",       "--mass",
    "--cgz",   "--commands", "--trace",    "--scene-log", "--save-settings",
    "--help",  "-h",         "--fast",     "-",           "--"};
// Serves for inputs and outputs alike, so a case may ask for a trace over its own commands file,
// or for two outputs in one file. The entry folder is a directory that main makes in each case's
// folder, for the attempt to open a directory as a file.
const char* const kFiles[] = {"settings.ini", "commands.csv",
                              "trace.csv",    "scene.csv",
                              "out.ini",      "-",
                              "/dev/null",    "missing.csv",
                              "folder",       "config/HARBEX/harbex.ini"};

// A uniform index from 0 to count - 1. count must be at least 1: for 0 the subtraction wraps, and
// the result could be any std::size_t.
std::size_t Pick(Random& random, std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

// True for percent of the 100 equally likely numbers 0 to 99, so 0 is never true and 100 always.
bool Chance(Random& random, int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
}

// Takes the array by reference, so its length N is deduced and a table can grow without a count to
// update. The result refers into the table.
template <class T, std::size_t N>
const T& PickFrom(Random& random, const T (&items)[N]) {
    return items[Pick(random, N)];
}

// Random bytes, at times long, at times with bytes a line or a field does not expect.
std::string Bytes(Random& random, bool anyByte) {
    // Usually 0 to 11 bytes; in 3 of 100 cases 1000 to 100999, to reach the limits on long lines
    // and long messages.
    std::size_t length = Pick(random, 12);
    if (Chance(random, 3))
        length = 1000 + Pick(random, 100000);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        // Without anyByte the range is 0x20 to 0x7e, printable ASCII. Command-line arguments are
        // drawn that way, because a null byte would end the argument early.
        char c = static_cast<char>(anyByte ? Pick(random, 256) : 0x20 + Pick(random, 95));
        if (!anyByte && c == '\0')
            c = 'x';
        text += c;
    }
    return text;
}

// One in five values is random bytes; of the rest one in five is a whole number, which makes 16 in
// 100; the remaining 64 in 100 come from kValues.
std::string Value(Random& random, bool anyByte) {
    if (Chance(random, 20))
        return Bytes(random, anyByte);
    if (Chance(random, 20))
        return std::to_string(static_cast<long long>(random() % 200000) - 100000);
    return PickFrom(random, kValues);
}

// A few edits of the text: bytes changed, put in, taken out, lines doubled.
std::string Mutate(Random& random, std::string text) {
    // A plain array and not a string literal, so the null byte counts as an element and no
    // terminator is added to the choice.
    const char interesting[] = {',', '\0', '\r', '\n', '"', '-', 'e',
                                '.', '9',  ' ',  '\t', '1', '='};
    const std::size_t edits = Pick(random, 5);
    // An erase can empty the text, and Pick cannot choose from nothing, so the edits stop there.
    for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = Pick(random, text.size());
        switch (Pick(random, 5)) {
        case 0:
            text[at] = PickFrom(random, interesting);
            break;
        case 1:
            text.insert(at, 1, PickFrom(random, interesting));
            break;
        case 2:
            text.erase(at, 1 + Pick(random, 8));
            break;
        case 3:
            text.insert(at, Bytes(random, true));
            break;
        case 4: {
            // Doubles the line that holds at. In "ab\ncd\n" with at on the d, start is 2, from is
            // 3 and end is 5, so "cd\n" is put in again at 3. With at on a newline, start equals
            // end, the length end - from + 1 comes to 0 and nothing is added. A last line without
            // a newline is doubled onto itself, cd becoming cdcd.
            const std::size_t end = text.find('\n', at);
            const std::size_t start = text.rfind('\n', at);
            const std::size_t from = start == std::string::npos ? 0 : start + 1;
            text.insert(from, text.substr(from, end == std::string::npos ? std::string::npos
                                                                         : end - from + 1));
            break;
        }
        }
    }
    return text;
}

// Each row is built with nine fields, whichever header was drawn, so the longer header of one file
// in ten promises three columns that the rows do not have.
std::string CommandsFile(Random& random) {
    std::string text = Chance(random, 90) ? "tick,x,y,slider,b1,b2,b3,b4,reset\n"
                                          : "tick,x,y,slider,b1,b2,b3,b4,reset,mass,cgz,set\n";
    long tick = 0;
    const std::size_t rows = Pick(random, 30);
    for (std::size_t r = 0; r < rows; ++r) {
        // Steps of 1 to 20 keep the ticks strictly rising, so an order error can only come from a
        // later mutation.
        tick += 1 + static_cast<long>(Pick(random, 20));
        auto axis = [&] {
            // Four in five stick values are numbers from -3.00 to 3.00 in steps of 0.01; the
            // others come from Value and may hold commas, which shift the fields after them.
            return Chance(random, 80)
                       ? std::to_string(static_cast<double>(Pick(random, 601)) / 100.0 - 3.0)
                       : Value(random, false);
        };
        text += std::to_string(tick) + "," + axis() + "," + axis() + "," +
                std::to_string(static_cast<long>(Pick(random, 21)) - 10);
        // The four buttons and the reset field, each pressed in three rows of ten.
        for (int b = 0; b < 5; ++b)
            text += Chance(random, 70) ? ",0" : ",1";
        text += "\n";
    }
    // Three files in ten stay as built, so that some runs get past the reading and exercise the
    // simulation.
    return Chance(random, 70) ? Mutate(random, text) : text;
}

// Puts keys under sections without regard to where they belong, and may repeat both. With no
// section drawn the text is empty, and main then writes no file, so the run is given the name of a
// settings file that is not there.
std::string SettingsFile(Random& random) {
    std::string text;
    const std::size_t sections = Pick(random, 5);
    for (std::size_t s = 0; s < sections; ++s) {
        text += "[" + std::string(PickFrom(random, kSections)) + "]\n";
        const std::size_t keys = Pick(random, 8);
        for (std::size_t k = 0; k < keys; ++k) {
            const std::string key =
                Chance(random, 90) ? PickFrom(random, kKeys) : Bytes(random, false);
            text += key + "=" + Value(random, Chance(random, 10)) + "\n";
        }
    }
    return Chance(random, 50) ? Mutate(random, text) : text;
}

struct Case {
    // Used in the printed reports only.
    std::string kind;
    std::vector<std::string> args;
    std::string commands;  // written to commands.csv when not empty
    std::string settings;  // written to settings.ini when not empty
};

// 0 to 119 ticks, which keeps a case short and includes the run of no ticks.
void AddTicks(Random& random, std::vector<std::string>& args) {
    args.push_back("--ticks");
    args.push_back(std::to_string(Pick(random, 120)));
}

// Adds each output option in one case of four, independently, so a run can have none or all three.
void AddOutputs(Random& random, std::vector<std::string>& args) {
    for (const char* option : {"--trace", "--scene-log", "--save-settings"}) {
        if (Chance(random, 25)) {
            args.push_back(option);
            args.push_back(PickFrom(random, kFiles));
        }
    }
}

// Chooses one of four kinds of input with equal chance. All choices come from random, so the
// generator's state alone decides the case.
Case MakeCase(Random& random) {
    Case c;
    switch (Pick(random, 4)) {
    case 0: {
        c.kind = "command line";
        const std::size_t count = Pick(random, 10);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string option = PickFrom(random, kOptions);
            c.args.push_back(option);
            // --ticks gets a value each time and the file options do too, but the other options
            // lose theirs in one draw of five, so the next option stands where a value is
            // expected.
            if (option == "--ticks")
                c.args.push_back(Chance(random, 70) ? std::to_string(Pick(random, 100))
                                                    : Value(random, false));
            else if (option == "--settings" || option == "--commands" || option == "--trace" ||
                     option == "--scene-log" || option == "--save-settings")
                c.args.push_back(Chance(random, 80) ? PickFrom(random, kFiles)
                                                    : Value(random, false));
            else if (Chance(random, 80) && option != "--defaults" && option != "--help")
                c.args.push_back(option == "--set" ? std::string(PickFrom(random, kKeys)) + "=" +
                                                         Value(random, false)
                                                   : Value(random, false));
        }
        // Keep runs short: without --ticks a run has 1000 of them.
        AddTicks(random, c.args);
        // The files are made whether or not the arguments name them, so options may meet existing
        // and absent files.
        if (Chance(random, 50))
            c.commands = CommandsFile(random);
        if (Chance(random, 50))
            c.settings = SettingsFile(random);
        break;
    }
    case 1:
        c.kind = "commands file";
        c.commands = CommandsFile(random);
        c.args = {"--defaults", "--commands", "commands.csv"};
        AddTicks(random, c.args);
        AddOutputs(random, c.args);
        break;
    case 2:
        c.kind = "settings file";
        c.settings = SettingsFile(random);
        c.args = {"--settings", "settings.ini"};
        AddTicks(random, c.args);
        AddOutputs(random, c.args);
        break;
    default: {
        c.kind = "--set";
        c.args = {"--defaults"};
        const std::size_t count = 1 + Pick(random, 5);
        for (std::size_t i = 0; i < count; ++i) {
            std::string key = PickFrom(random, kKeys);
            // One key in ten is wrong: half of these are random characters, the others a known key
            // with an x added, such as KSx.
            if (Chance(random, 10))
                key = Chance(random, 50) ? Bytes(random, false) : key + "x";
            c.args.push_back("--set");
            c.args.push_back(key + "=" + Value(random, false));
        }
        AddTicks(random, c.args);
        AddOutputs(random, c.args);
        break;
    }
    }
    return c;
}

// Makes text fit for one report line: the first 200 bytes, control characters written out, so an
// escape byte shows as \x1b and cannot act on the terminal.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char c : text.substr(0, 200)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20; the
        // cast keeps UTF-8 letters as they are.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return text.size() > 200 ? out + "...(" + std::to_string(text.size()) + " bytes)" : out;
}

// What is wrong with the run; empty when it did what every run must.
std::string Check(const SimRun& run) {
    if (run.signal != 0)
        return "ended by signal " + std::to_string(run.signal);
    if (run.exitStatus < 0)
        return "did not end in time";
    // Looked for before the status, because the undefined-behaviour sanitizer by default reports
    // and lets the program go on, so the status alone may look normal.
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
        if (run.err.find(report) != std::string::npos)
            return std::string("sanitizer report: ") + report;
    }
    const std::vector<std::string> lines = Lines(run.err);
    switch (run.exitStatus) {
    case 0:
        for (const std::string& line : lines) {
            if (line.rfind("harbex-sim: warning: ", 0) != 0)
                return "status 0 with a line on standard error: " + Printable(line);
        }
        // The field must begin a line, either after a newline or at the very start of the output.
        // A usage text is the one other output accepted with status 0.
        if (run.out.find("\nTime=\"") == std::string::npos && run.out.rfind("Time=\"", 0) != 0 &&
            run.out.rfind("usage: ", 0) != 0)
            return "status 0 without the final fields";
        return {};
    case 1:
        if (lines.empty() || lines.front().rfind("harbex-sim: tick ", 0) != 0)
            return "status 1 without a tick error";
        return {};
    case 2:
        if (!run.out.empty())
            return "status 2 with standard output: " + Printable(run.out);
        // The first newline must also be the last byte. The test for empty text has to come first:
        // there find gives npos and size() - 1 wraps to the same value, so the two would compare
        // equal.
        if (run.err.empty() || run.err.find('\n') != run.err.size() - 1)
            return "status 2 without exactly one line on standard error: " + Printable(run.err);
        if (run.err.rfind("harbex-sim: ", 0) != 0)
            return "status 2 with a line not of harbex-sim: " + Printable(run.err);
        // Stops before the last byte, which is the newline just checked.
        for (std::size_t i = 0; i + 1 < run.err.size(); ++i) {
            const auto byte = static_cast<unsigned char>(run.err[i]);
            if (byte < 0x20 || byte == 0x7f)
                return "a control character in the error line: " + Printable(run.err);
        }
        // Arguments can be about 100000 bytes long, so this holds only if harbex-sim shortens the
        // values it quotes.
        if (run.err.size() > 4096)
            return "an error line of " + std::to_string(run.err.size()) + " bytes";
        return {};
    default:
        return "status " + std::to_string(run.exitStatus);
    }
}

}  // namespace

int main(int argc, char** argv) {
    long cases = 300;
    std::uint64_t seed = 1;
    std::string keep;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // An option that lacks its value fails the i + 1 < argc test and falls through to the
        // usage message and status 2.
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

    long failures = 0;
    long statuses[3] = {0, 0, 0};
    for (long n = 0; n < cases; ++n) {
        // Each case has its own generator, seeded from the seed and its number: case 5 of seed 1
        // starts from 1000008. How much one case draws thus has no effect on the others.
        Random random(seed * 1000003u + static_cast<std::uint64_t>(n));
        const Case c = MakeCase(random);
        SimFolder folder;
        std::filesystem::create_directory(folder.Path("folder"));
        if (!c.commands.empty())
            folder.Write("commands.csv", c.commands);
        if (!c.settings.empty())
            folder.Write("settings.ini", c.settings);
        const SimRun run = folder.Run(c.args, 60);
        // Guards the three-element array: a run that timed out or ended with another status is not
        // counted, so the three totals can add up to less than cases.
        if (run.exitStatus >= 0 && run.exitStatus <= 2)
            ++statuses[run.exitStatus];
        const std::string wrong = Check(run);
        std::string command = "harbex-sim";
        for (const std::string& arg : c.args)
            command += " '" + Printable(arg) + "'";
        if (verbose)
            std::printf("case %ld (%s): status %d: %s\n", n, c.kind.c_str(), run.exitStatus,
                        command.c_str());
        if (wrong.empty())
            continue;
        ++failures;
        std::printf("FAIL case %ld (%s), seed %llu: %s\n  %s\n", n, c.kind.c_str(),
                    static_cast<unsigned long long>(seed), wrong.c_str(), command.c_str());
        if (!keep.empty()) {
            const std::string where = keep + "/case-" + std::to_string(n);
            std::filesystem::create_directories(where);
            // A failed copy must not end the fuzzing, so its error is dropped. Files kept by an
            // earlier run under the same case number are overwritten.
            std::error_code ignored;
            std::filesystem::copy(folder.Path(""), where,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing,
                                  ignored);
            std::ofstream(where + "/args.txt", std::ios::binary) << command << "\n";
        }
    }
    std::printf("%ld cases, seed %llu: %ld with status 0, %ld with 1, %ld with 2; %ld failed\n",
                cases, static_cast<unsigned long long>(seed), statuses[0], statuses[1], statuses[2],
                failures);
    return failures == 0 ? 0 : 1;
}
