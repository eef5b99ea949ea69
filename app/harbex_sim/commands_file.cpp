#include "commands_file.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "input_error.h"
#include "params/number_text.h"

const char* const kCommandsHeader = "tick,x,y,slider,b1,b2,b3,b4,reset";

namespace {

const char* const kColumns[] = {"tick", "x", "y", "slider", "b1", "b2", "b3", "b4", "reset"};
constexpr std::size_t kColumnCount = 9;

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> SplitColumns(const std::string& line)
{
    std::vector<std::string> columns;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        columns.push_back(Trim(line.substr(start, comma - start)));
        if (comma == std::string::npos)
            return columns;
        start = comma + 1;
    }
}

bool ParseWhole(const std::string& text, std::int64_t& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    return begin != end && result.ec == std::errc() && result.ptr == end;
}

// A complete decimal number: sign, digits with an optional full stop, optional exponent.
bool IsDecimalNumber(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    return i == text.size();
}

}  // namespace

std::vector<CommandRow> ReadCommandsFile(const std::string& path, const OperatorInput& atStart)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw InputError("--commands: '" + path + "' is a folder, not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw InputError("--commands: cannot read file '" + path + "'");

    std::vector<CommandRow> rows;
    std::string line;
    long lineNumber = 0;
    // Blank lines may end the file (editors leave them), but not stand between rows.
    long firstBlankLine = 0;
    auto fail = [&](const std::string& what) {
        throw InputError(path + ":" + std::to_string(lineNumber) + ": " + what);
    };
    while (std::getline(file, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lineNumber == 1) {
            if (line != kCommandsHeader)
                fail(std::string("the header must be \"") + kCommandsHeader + "\"");
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            if (firstBlankLine == 0)
                firstBlankLine = lineNumber;
            continue;
        }
        if (firstBlankLine != 0) {
            lineNumber = firstBlankLine;
            fail("empty line between rows");
        }
        const std::vector<std::string> columns = SplitColumns(line);
        if (columns.size() != kColumnCount)
            fail("expected " + std::to_string(kColumnCount) + " columns, found " +
                 std::to_string(columns.size()));

        CommandRow row;
        row.input = rows.empty() ? atStart : rows.back().input;
        if (!ParseWhole(columns[0], row.tick))
            fail("tick '" + columns[0] + "' is not a whole number");
        if (row.tick < 1)
            fail("tick " + columns[0] + " must be 1 or more");
        if (!rows.empty() && row.tick <= rows.back().tick)
            fail("tick " + columns[0] + " does not follow tick " +
                 std::to_string(rows.back().tick));
        for (int axis = 1; axis <= 2; ++axis) {
            const std::string& text = columns[axis];
            if (!IsDecimalNumber(text))
                fail(std::string(kColumns[axis]) + " '" + text + "' is not a number");
            const double value = TextToNumber(text);
            if (!std::isfinite(value))
                fail(std::string(kColumns[axis]) + " '" + text + "' is out of range");
            (axis == 1 ? row.input.x : row.input.y) = value;
        }
        std::int64_t slider = 0;
        if (!ParseWhole(columns[3], slider))
            fail("slider '" + columns[3] + "' is not a whole number");
        if (slider < -10 || slider > 10)
            fail("slider " + columns[3] + " is outside -10..10");
        row.input.slider = static_cast<std::int32_t>(slider);
        for (std::size_t c = 4; c < kColumnCount; ++c) {
            if (columns[c] != "0" && columns[c] != "1")
                fail(std::string(kColumns[c]) + " '" + columns[c] + "' must be 0 or 1");
            const int state = columns[c] == "1" ? 1 : 0;
            if (c < 8)
                row.input.buttons[c - 4] = state;
            else
                row.input.reset = state == 1;
        }
        rows.push_back(row);
    }
    if (file.bad())
        throw InputError("--commands: cannot read file '" + path + "'");
    if (lineNumber == 0)
        throw InputError(path + ":1: the header must be \"" + std::string(kCommandsHeader) + "\"");
    return rows;
}
