/*
 * Turns command files into rows of operator input, and rows back into recording lines.
 * ReadCommandsText loads the text under a size limit; ParseCommands then goes through it line by
 * line, taking the nine- or twelve-column form from the header and checking a row fully before
 * keeping it. Rows depend on their order, since each starts from the input of the one before. The
 * helpers hand back a problem text, which ParseCommands throws together with the line number.
 * RecordingLine writes fields with the quoting that SplitQuotedColumns reads.
 */
#include "input/commands_format.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <istream>

#include "params/bounded_read.h"
#include "params/crane_limits.h"
#include "params/error_text.h"
#include "params/number_text.h"

const char* const kCommandsHeader = "tick,x,y,slider,b1,b2,b3,b4,reset";
const char* const kRecordingHeader = "tick,x,y,slider,b1,b2,b3,b4,reset,mass,cgz,set";

namespace {

// Indexed by column number for the error messages, so the order must match both headers.
const char* const kColumns[] = {"tick", "x",  "y",     "slider", "b1",  "b2",
                                "b3",   "b4", "reset", "mass",   "cgz", "set"};
// Also the index of the first column that only a recording has: columns 0 to 8 are common to both
// forms.
constexpr std::size_t kCommandsColumns = 9;
constexpr std::size_t kRecordingColumns = 12;

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // A text of blanks only becomes empty; without this test the substr below would start at npos
    // and throw.
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The nine-column form: plain commas, blanks around a value ignored.
std::vector<std::string> SplitColumns(const std::string& line) {
    std::vector<std::string> columns;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        // On the last column comma is npos, and substr cuts the huge count down to the rest of the
        // line. A trailing comma therefore gives one more, empty column: "1,2," has three.
        columns.push_back(Trim(line.substr(start, comma - start)));
        if (comma == std::string::npos)
            return columns;
        start = comma + 1;
    }
}

// A recording's row: fields as RFC 4180 has them, kept exactly (the texts may hold blanks).
// Raises the problem text for a broken quotation.
std::vector<std::string> SplitQuotedColumns(const std::string& line, std::string& problem) {
    std::vector<std::string> columns;
    std::size_t i = 0;
    while (true) {
        std::string field;
        // A quote opens a quoted field only as its very first character; after a leading blank it
        // falls to the other branch and is refused.
        if (i < line.size() && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // Two quotes in a row stand for one and the field goes on, so "a""b" reads as
                    // a"b; a single quote ends it.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Each failure returns no columns, so the caller has to look at the problem text
            // before it counts them.
            if (!closed) {
                problem = "column " + std::to_string(columns.size() + 1) +
                          ": a quoted text is not closed";
                return {};
            }
            if (i < line.size() && line[i] != ',') {
                problem = "column " + std::to_string(columns.size() + 1) +
                          ": text after the closing quote";
                return {};
            }
        } else {
            while (i < line.size() && line[i] != ',') {
                if (line[i] == '"') {
                    problem = "column " + std::to_string(columns.size() + 1) +
                              ": a double quote inside a text that is not quoted";
                    return {};
                }
                field += line[i++];
            }
        }
        columns.push_back(field);
        // Tested after the push, so a line ending in a comma goes round once more and adds its
        // empty last field, and an empty line gives one empty field.
        if (i >= line.size())
            return columns;
        ++i;  // the comma
    }
}

bool ParseWhole(const std::string& text, std::int64_t& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars accepts a minus but no plus, so the plus is skipped here.
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    // from_chars stops at the first character it can't use, so reaching the end is what refuses
    // "12a" or a trailing blank; a number too large for 64 bits comes back as an error.
    return begin != end && result.ec == std::errc() && result.ptr == end;
}

// A complete decimal number: sign, digits with an optional full stop, optional exponent.
bool IsDecimalNumber(const std::string& text) {
    // Checks the shape alone, not the size: "-1e3" passes, while "inf", "0x10" and "1e" fail.
    // Whether the value fits a double is left to the caller.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Counted on both sides of the full stop together, so "5." and ".5" pass but "." alone does
    // not.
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

// The settings column: empty, or KEY=VALUE items separated by ';'.
std::vector<SettingAssignment> ParseSettings(const std::string& text, const SettingCheck& check,
                                             std::string& problem) {
    std::vector<SettingAssignment> settings;
    if (text.empty())
        return settings;
    std::size_t start = 0;
    while (true) {
        const std::size_t semicolon = text.find(';', start);
        const std::string item = text.substr(start, semicolon - start);
        // The first equals sign divides the item, so a value may be empty or hold more of them:
        // "A=b=c" is key A with value "b=c". An empty key is refused, and so is the empty item
        // that a trailing semicolon leaves.
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos || equals == 0) {
            problem = "set: " + Quoted(item) + " is not KEY=VALUE";
            return {};
        }
        SettingAssignment setting{item.substr(0, equals), item.substr(equals + 1)};
        // The check is optional; without one any key and value pass. An empty answer from it means
        // accepted, otherwise the answer is the reason.
        if (check) {
            const std::string refused = check(setting.first, setting.second);
            if (!refused.empty()) {
                problem = "set: " + refused;
                return {};
            }
        }
        settings.push_back(std::move(setting));
        if (semicolon == std::string::npos)
            return settings;
        start = semicolon + 1;
    }
}

}  // namespace

std::string ReadCommandsText(const std::string& path) {
    std::error_code ignored;
    // Opening a folder for reading succeeds on POSIX systems and fails only at the read, so it is
    // caught here with a plainer message. A path that doesn't exist gives false and is reported by
    // open.
    if (std::filesystem::is_directory(path, ignored))
        throw CommandsReadError("is a folder, not a file");
    // O_NOCTTY keeps a terminal named as the path from becoming the controlling one; O_CLOEXEC
    // keeps the descriptor out of programs started meanwhile.
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (in < 0)
        throw CommandsReadError("cannot be read: " + std::string(std::strerror(errno)));
    BoundedText read = ReadAtMost(in, kLargestCommandsFile);
    ::close(in);
    // The file is already closed when these checks throw, and the cause comes from read.error
    // because close may change errno.
    if (read.error != 0)
        throw CommandsReadError("cannot be read: " + std::string(std::strerror(read.error)));
    // The shift by 20 turns bytes into units of 1048576 for the message.
    if (read.tooLarge)
        throw CommandsReadError("holds more than " + std::to_string(kLargestCommandsFile >> 20) +
                                " MB");
    return std::move(read.text);
}

Commands ParseCommands(std::istream& in, const OperatorInput& atStart, const SettingCheck& check) {
    Commands commands;
    std::string line;
    long lineNumber = 0;
    // Blank lines may end the file (editors leave them), but not stand between rows.
    long firstBlankLine = 0;
    // Always throws, so the code after a call can rely on the condition it tested. It reads
    // lineNumber at the time of the call, which lets a caller point it at another line first.
    auto fail = [&](const std::string& what) { throw CommandsFormatError(lineNumber, what); };
    const std::string headerRule = std::string("the header must be \"") + kCommandsHeader +
                                   "\" (or \"" + kRecordingHeader + "\" for a recording)";
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline leaves the carriage return of a CRLF file on the line, where it would spoil the
        // header comparison and the last column.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Comes before the blank-line test, so an empty first line is reported as a wrong header.
        if (lineNumber == 1) {
            if (line == kRecordingHeader)
                commands.recording = true;
            else if (line != kCommandsHeader)
                fail(headerRule);
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string::npos) {
            // Only the first blank line is remembered; it becomes an error once a row follows, and
            // is then the line reported.
            if (firstBlankLine == 0)
                firstBlankLine = lineNumber;
            continue;
        }
        if (firstBlankLine != 0) {
            lineNumber = firstBlankLine;
            fail("empty line between rows");
        }
        std::vector<std::string> columns;
        const std::size_t columnCount = commands.recording ? kRecordingColumns : kCommandsColumns;
        if (commands.recording) {
            std::string problem;
            columns = SplitQuotedColumns(line, problem);
            // Must come before the column count, which would otherwise report 0 columns for a
            // broken quotation.
            if (!problem.empty())
                fail(problem);
            // The numbers and states may stand between blanks, as in the nine-column form.
            for (std::size_t c = 0; c < columns.size() && c < kCommandsColumns; ++c)
                columns[c] = Trim(columns[c]);
        } else {
            columns = SplitColumns(line);
        }
        if (columns.size() != columnCount)
            fail("expected " + std::to_string(columnCount) + " columns, found " +
                 std::to_string(columns.size()));

        std::vector<CommandRow>& rows = commands.rows;
        CommandRow row;
        // The nine-column form has no mass or cgz, so these texts carry over unchanged from
        // atStart through all its rows. The other values are overwritten below.
        row.input = rows.empty() ? atStart : rows.back().input;
        row.input.reset = false;
        if (!ParseWhole(columns[0], row.tick))
            fail("tick " + Quoted(columns[0]) + " is not a whole number");
        if (row.tick < 1)
            fail("tick " + Shown(columns[0]) + " must be 1 or more");
        // Ticks must rise strictly, so no tick has two rows; gaps are allowed.
        if (!rows.empty() && row.tick <= rows.back().tick)
            fail("tick " + Shown(columns[0]) + " does not follow tick " +
                 std::to_string(rows.back().tick));
        for (int axis = 1; axis <= 2; ++axis) {
            const std::string& text = columns[axis];
            if (!IsDecimalNumber(text))
                fail(std::string(kColumns[axis]) + " " + Quoted(text) + " is not a number");
            // A well-formed text can still be too large for a double, as 1e999 is, hence the test
            // for a finite value.
            const double value = TextToNumber(text);
            if (!std::isfinite(value))
                fail(std::string(kColumns[axis]) + " " + Quoted(text) + " is out of range");
            (axis == 1 ? row.input.x : row.input.y) = value;
        }
        // Read as 64 bits and checked against the limits before narrowing, as 4294967297 would
        // otherwise turn into 1.
        std::int64_t slider = 0;
        if (!ParseWhole(columns[3], slider))
            fail("slider " + Quoted(columns[3]) + " is not a whole number");
        if (slider < -kSkewSliderLimit || slider > kSkewSliderLimit)
            fail("slider " + Shown(columns[3]) + " is outside " +
                 std::to_string(-kSkewSliderLimit) + ".." + std::to_string(kSkewSliderLimit));
        row.input.slider = static_cast<std::int32_t>(slider);
        for (std::size_t c = 4; c < kCommandsColumns; ++c) {
            if (columns[c] != "0" && columns[c] != "1")
                fail(std::string(kColumns[c]) + " " + Quoted(columns[c]) + " must be 0 or 1");
            const int state = columns[c] == "1" ? 1 : 0;
            // Columns 4 to 7 fill buttons 0 to 3, so b3 in column 6 is buttons[2]; column 8 is
            // Reset.
            if (c < 8)
                row.input.buttons[c - 4] = state;
            else
                row.input.reset = state == 1;
        }
        if (commands.recording) {
            // Both stay texts, neither trimmed nor checked as numbers here.
            row.input.massText = columns[9];
            row.input.cgZText = columns[10];
            std::string problem;
            row.settings = ParseSettings(columns[11], check, problem);
            if (!problem.empty())
                fail(problem);
        }
        rows.push_back(std::move(row));
    }
    // With no line read at all, the count is set to 1 so that the missing header is reported
    // there. A stream that went bad gets no such error. A header alone is valid and gives no rows.
    if (lineNumber == 0 && !in.bad()) {
        lineNumber = 1;
        fail(headerRule);
    }
    return commands;
}

std::string CsvField(const std::string& text) {
    // Blanks inside a text need no quotes, but blanks at either end do.
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.front() == '\t' ||
                                          text.back() == ' ' || text.back() == '\t'));
    if (!quote)
        return text;
    std::string field = "\"";
    for (char c : text) {
        // Doubles each quote, the form SplitQuotedColumns turns back into one.
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

std::string RecordingLine(const CommandRow& row) {
    const OperatorInput& in = row.input;
    // The numbers' columns go straight into one buffer: the tick, x, y, the slider, the buttons
    // and Reset.
    char numbers[24 + 2 * (1 + kSignificantTextRoom) + 16 + 10 + 1];
    // A 64-bit tick takes at most 20 characters and a 32-bit slider 11, so the 24 and 16 allowed
    // suffice and the results need no error check.
    char* p = std::to_chars(numbers, numbers + 24, row.tick).ptr;
    *p++ = ',';
    // Seventeen significant digits let a double read back as the same value.
    p = WriteSignificant(p, in.x, 17);
    *p++ = ',';
    p = WriteSignificant(p, in.y, 17);
    *p++ = ',';
    p = std::to_chars(p, p + 16, in.slider).ptr;
    for (int b = 0; b < 4; ++b) {
        *p++ = ',';
        *p++ = in.buttons[b] ? '1' : '0';
    }
    *p++ = ',';
    *p++ = in.reset ? '1' : '0';
    *p++ = ',';
    std::string line(numbers, p);
    line += CsvField(in.massText) + ',' + CsvField(in.cgZText) + ',';
    std::string settings;
    for (const SettingAssignment& setting : row.settings) {
        // Separators go only between items, because ParseSettings refuses the empty item after a
        // trailing one. The joined text is quoted as a single field.
        if (!settings.empty())
            settings += ';';
        settings += setting.first + '=' + setting.second;
    }
    return line + CsvField(settings) + '\n';
}

// Reset is not compared, so inputs that differ only there count as the same.
bool SameHeldInput(const OperatorInput& a, const OperatorInput& b) {
    // Bit for bit, so that -0 and 0 are told apart as the recording writes them.
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           a.slider == b.slider && std::memcmp(a.buttons, b.buttons, sizeof a.buttons) == 0 &&
           a.massText == b.massText && a.cgZText == b.cgZText;
}
