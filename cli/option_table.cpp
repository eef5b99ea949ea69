/*
 * Reads a command line against a table of options and lays out the same kind of table as help
 * text. Arguments are taken from left to right, and each value goes to the caller's `store` with
 * its row index. The first error ends the reading and is returned as text, an empty string meaning
 * success; what was stored before the error stays stored.
 */
#include "cli/option_table.h"

#include <algorithm>

namespace {

// The column at which every option's help starts.
constexpr std::size_t kHelpColumn = 24;

// The option that may not be combined with this one and was given before it, or null.
const std::string* Excluding(const OptionRules& rules, const std::string& name,
                             const std::vector<std::string>& given) {
    for (const auto& [one, other] : rules.exclusive) {
        // A pair excludes in both directions, so the order in which its options are given does not
        // matter.
        const std::string* partner = name == one ? &other : name == other ? &one : nullptr;
        if (partner && std::find(given.begin(), given.end(), *partner) != given.end())
            return partner;
    }
    return nullptr;
}

}  // namespace

std::string ReadOptions(
    const std::vector<std::string>& arguments, const std::vector<OptionText>& table,
    const OptionRules& rules,
    const std::function<std::string(std::size_t row, const std::string& value)>& store) {
    std::vector<std::string> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool hasValue = false;
        // Only the first equals sign splits: "--trace=a=b" gives the value "a=b". "--trace=" gives
        // an empty value that still counts as given, hence the separate hasValue.
        if (const auto equals = name.find('=');
            rules.valueAfterEquals && name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            hasValue = true;
        }
        const auto row = std::find_if(table.begin(), table.end(), [&](const OptionText& option) {
            return name == option.name;
        });
        if (row == table.end())
            return rules.wording.unknown(arguments[i]);
        if (const std::string* other = Excluding(rules, name, given))
            return name + ": cannot be combined with " + *other;
        if (row->argument && !hasValue) {
            if (i + 1 >= arguments.size())
                return rules.wording.missingValue(name, row->argument);
            // The next argument is taken as it stands, even if it begins with "--".
            value = arguments[++i];
        } else if (!row->argument && hasValue) {
            return rules.wording.valueNotTaken(name);
        }
        // Options without an argument are stored too, with an empty value.
        if (std::string wrong = store(static_cast<std::size_t>(row - table.begin()), value);
            !wrong.empty())
            return name + ": " + wrong;
        given.push_back(name);
        // Arguments after such an option are not looked at, so mistakes in them go unreported.
        if (std::find(rules.last.begin(), rules.last.end(), name) != rules.last.end())
            break;
    }
    return {};
}

std::string OptionHelp(const std::vector<OptionText>& table) {
    std::string text;
    for (const OptionText& row : table) {
        if (!row.help)
            continue;
        std::string left = std::string("  ") + row.name;
        if (row.argument)
            left += std::string(" ") + row.argument;
        // A left part of 23 characters gets one space; one of 24 or more gets two, and its help
        // starts further right.
        if (left.size() < kHelpColumn)
            left.resize(kHelpColumn, ' ');
        else
            left += "  ";
        std::string help = row.help;
        // Each further line of help is indented to the column, and the search resumes after the
        // inserted spaces.
        for (std::size_t at = help.find('\n'); at != std::string::npos;
             at = help.find('\n', at + 1 + kHelpColumn))
            help.insert(at + 1, kHelpColumn, ' ');
        text += left + help + "\n";
    }
    return text;
}
