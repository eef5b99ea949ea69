// Reading a command line against a table of options: what each program's rules change (values
// after "=", options that exclude each other, options after which nothing is read), where the
// mistakes are found, and the help's layout.
#include "cli/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Seen {
    // A switch leaves nothing after the sign, so `--on` is stored as "--on=".
    std::vector<std::string> stored;  // "NAME=VALUE" in the order stored
};

// The option's name is a template argument, so each row gets its own plain function that knows its
// name without capturing anything. Such an argument must point to an object with static storage,
// which is why the names below are arrays and not literals written in the rows.
template <const char* kName>
std::string Store(Seen& seen, const std::string& value) {
    // A returned text is a mistake and an empty one means success. The check comes before the
    // push, so `--file bad` stores nothing, and the reader puts the option's name in front:
    // "--file: 'bad' is wrong".
    if (value == "bad")
        return "'bad' is wrong";
    seen.stored.push_back(std::string(kName) + "=" + value);
    return {};
}

constexpr char kFile[] = "--file";
constexpr char kOn[] = "--on";
constexpr char kLocal[] = "--local";
constexpr char kRemote[] = "--remote";
constexpr char kHelp[] = "--help";

// A null second field marks a switch; otherwise it names the value and reappears in the "needs"
// message, as in "--file needs FILE".
const std::vector<OptionRow<Seen>> kRows{
    {kFile, "FILE", "read FILE", Store<kFile>},    {kOn, nullptr, "switch it on", Store<kOn>},
    {kLocal, nullptr, "from here", Store<kLocal>}, {kRemote, "HOST", "from HOST", Store<kRemote>},
    {kHelp, nullptr, "show this", Store<kHelp>},
};

const OptionWording kWording{
    [](const std::string& argument) { return "unknown " + argument; },
    [](const std::string& option, const std::string& argument) {
        return option + " needs " + argument;
    },
    [](const std::string& option) { return option + " takes nothing"; },
};

// `stored` is expected even when `error` is set: options ahead of the mistake have already been
// stored and stay so.
struct ReadCase {
    bool valueAfterEquals;
    std::vector<std::string> arguments;
    std::string error;
    std::vector<std::string> stored;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case, so it
// must stay in the namespace of `ReadCase`.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << (c.valueAfterEquals ? "with = :" : "without = :");
    for (const std::string& a : c.arguments)
        *out << ' ' << a;
}

class OptionTableReads : public testing::TestWithParam<ReadCase> {};

TEST_P(OptionTableReads, InOrderUntilTheFirstMistake) {
    const ReadCase& c = GetParam();
    // The one exclusive pair holds in both orders but lets `--local` repeat. `--help` is itself
    // stored before reading ends.
    const OptionRules rules{kWording, c.valueAfterEquals, {{kLocal, kRemote}}, {kHelp}};
    Seen seen;
    EXPECT_EQ(ReadOptions(c.arguments, kRows, rules, seen), c.error);
    EXPECT_EQ(seen.stored, c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionTableReads,
    testing::Values(
        ReadCase{true, {}, "", {}},
        ReadCase{true, {"--file", "a", "--on", "--file=b"}, "", {"--file=a", "--on=", "--file=b"}},
        // A value may itself look like an option or be empty.
        ReadCase{true, {"--file", "--on", "--file="}, "", {"--file=--on", "--file="}},
        ReadCase{false, {"--file=a"}, "unknown --file=a", {}},
        ReadCase{true, {"--fast=1"}, "unknown --fast=1", {}},
        ReadCase{true, {"-file", "a"}, "unknown -file", {}},
        ReadCase{true, {"--on", "--file"}, "--file needs FILE", {"--on="}},
        ReadCase{true, {"--on=1"}, "--on takes nothing", {}},
        ReadCase{true, {"--file", "bad", "--on"}, "--file: 'bad' is wrong", {}},
        // The excluded option is refused before its value is looked for.
        ReadCase{true,
                 {"--local", "--remote"},
                 "--remote: cannot be combined with --local",
                 {"--local="}},
        ReadCase{false,
                 {"--remote", "h", "--local"},
                 "--local: cannot be combined with --remote",
                 {"--remote=h"}},
        ReadCase{true, {"--local", "--local"}, "", {"--local=", "--local="}},
        // Nothing after a last option is read, mistakes included.
        ReadCase{true, {"--on", "--help", "--fast", "--file"}, "", {"--on=", "--help="}},
        ReadCase{true, {"--fast", "--help"}, "unknown --fast", {}}));

TEST(OptionTableHelp, OneAlignedLinePerShownOption) {
    const std::vector<OptionText> table{
        {"--ticks", "N", "clock ticks to run"},
        {"--save-settings", "FILE", "write the set\nafter the run\nto FILE"},
        {"--hidden", nullptr, nullptr},
        {"--a-very-long-option", "ARGUMENT", "still readable"},
        {"--on", nullptr, "a switch"},
    };
    // Descriptions start at column 24: two spaces, the 20 characters of "--save-settings FILE",
    // two spaces. The 29-character option does not widen that column and just gets two spaces,
    // while the row with a null description yields no line.
    EXPECT_EQ(OptionHelp(table),
              "  --ticks N             clock ticks to run\n"
              "  --save-settings FILE  write the set\n"
              "                        after the run\n"
              "                        to FILE\n"
              "  --a-very-long-option ARGUMENT  still readable\n"
              "  --on                  a switch\n");
}

}  // namespace
