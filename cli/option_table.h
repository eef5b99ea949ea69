// A program's command line read against its table of options. Each row names an option, the name
// of its argument (none for a switch), its help and the function that stores it; the program
// keeps its own table, its own wording of mistakes and its own help text around the table's.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

template <typename Options>
struct OptionRow {
    const char* name;      // "--pace"
    const char* argument;  // shown in the help, e.g. "clock|FACTOR"; null for a switch
    // The help; a line break starts a line under the first; null: the option is not shown.
    const char* help;
    // Stores the option (value is empty for a switch); returns what is wrong, or empty.
    std::string (*store)(Options& options, const std::string& value);
};

// How a program words the mistakes that the table itself finds.
struct OptionWording {
    std::string (*unknown)(const std::string& argument);
    std::string (*missingValue)(const std::string& option, const std::string& argument);
    // A switch given "=VALUE"; needed only with valueAfterEquals.
    std::string (*valueNotTaken)(const std::string& option);
};

// How a program's command line is read, beside its table.
struct OptionRules {
    OptionWording wording;
    bool valueAfterEquals;  // "--pace=2" as well as "--pace 2"
    // Options that cannot both be given: the second is refused, before its value is read, with
    // "OPTION: cannot be combined with OTHER".
    std::vector<std::pair<std::string, std::string>> exclusive;
    // Options after which the rest of the command line is not read (a request for help).
    std::vector<std::string> last;
};

// A row without its store, as the reading and the help need it.
struct OptionText {
    const char* name;
    const char* argument;
    const char* help;
};

// Reads the arguments (the program's name left out) in order, calling store(row, value) for each
// option found; the first mistake ends the reading and is returned, worded by the rules (what a
// store returns comes after "OPTION: "); empty when every argument was read.
std::string ReadOptions(
    const std::vector<std::string>& arguments, const std::vector<OptionText>& table,
    const OptionRules& rules,
    const std::function<std::string(std::size_t row, const std::string& value)>& store);

// One line per shown option: "  NAME ARGUMENT", padded to 24 columns, then its help; the help's
// further lines are indented to the same column.
std::string OptionHelp(const std::vector<OptionText>& table);

template <typename Options>
std::vector<OptionText> OptionTexts(const std::vector<OptionRow<Options>>& rows) {
    std::vector<OptionText> texts;
    texts.reserve(rows.size());
    for (const OptionRow<Options>& row : rows)
        texts.push_back({row.name, row.argument, row.help});
    return texts;
}

// Reads the arguments into options with the program's table; returns the mistake, or empty.
template <typename Options>
std::string ReadOptions(const std::vector<std::string>& arguments,
                        const std::vector<OptionRow<Options>>& rows, const OptionRules& rules,
                        Options& options) {
    return ReadOptions(
        arguments, OptionTexts(rows), rules,
        [&](std::size_t row, const std::string& value) { return rows[row].store(options, value); });
}

template <typename Options>
std::string OptionHelp(const std::vector<OptionRow<Options>>& rows) {
    return OptionHelp(OptionTexts(rows));
}
