// The commands file: the operator's input over time, one row per change. Two forms share it:
// the nine columns of hand-written commands, and the twelve of a recording made in the window
// (the load field texts and the settings changed from a row's tick on). The header says which.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sim/operator_input.h"

extern const char* const kCommandsHeader;   // tick,x,y,slider,b1,b2,b3,b4,reset
extern const char* const kRecordingHeader;  // ... ,mass,cgz,set

using SettingAssignment = std::pair<std::string, std::string>;  // KEY, VALUE

// One row: the operator's input from `tick` on, until the next row. Its Reset and its settings
// hold for `tick` only.
struct CommandRow {
    std::int64_t tick = 0;
    OperatorInput input;
    std::vector<SettingAssignment> settings;
};

struct Commands {
    bool recording = false;  // the twelve-column form
    std::vector<CommandRow> rows;
};

// A row that cannot be read: its line number (1 is the header) and what is wrong.
class CommandsFormatError : public std::runtime_error {
public:
    CommandsFormatError(long line, const std::string& what)
        : std::runtime_error(what), line(line) {}
    long line;
};

// The most bytes a commands file or recording may hold: a million ticks of changes and more.
constexpr std::size_t kLargestCommandsFile = 64u << 20;

// A commands file or recording that cannot be read: what is wrong, without the file's name ("is
// a folder, not a file", "cannot read the file", "holds more than 64 MB").
class CommandsReadError : public std::runtime_error {
public:
    explicit CommandsReadError(const std::string& what) : std::runtime_error(what) {}
};

// The bytes of a commands file or recording, read with that bound, so that a device or a file
// that never ends stops there; raises CommandsReadError.
std::string ReadCommandsText(const std::string& path);

// Why a KEY=VALUE of the settings column cannot be set, or empty when it can.
using SettingCheck = std::function<std::string(const std::string& key, const std::string& value)>;

// Reads and checks every row; raises CommandsFormatError. Each row's input starts from the one
// before it (the first from `atStart`), so what a row does not give holds on. The caller checks
// the stream for read errors afterwards.
Commands ParseCommands(std::istream& in, const OperatorInput& atStart, const SettingCheck& check);

// One row of a recording, with its newline: x and y in 17 significant digits, texts quoted where
// they must be.
std::string RecordingLine(const CommandRow& row);

// A text as one CSV field: in double quotes (inner quotes doubled) when it holds a comma, a
// double quote, a line break or leading or trailing blanks, as it is otherwise.
std::string CsvField(const std::string& text);

// Whether two rows give the same input that holds (x, y, slider, buttons, field texts).
bool SameHeldInput(const OperatorInput& a, const OperatorInput& b);
