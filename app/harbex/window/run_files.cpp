#include "window/run_files.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>

#include "cli/file_identity.h"
#include "cli/input_error.h"
#include "exercise/attempt_history.h"
#include "params/error_text.h"
#include "params/qsettings_store.h"
#include "params/setting_keys.h"

FilesInUse theFilesInUse;

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The files in the exercise folder that the window reads: the exercises and their
// demonstrations, in name order.
std::vector<std::string> ExerciseFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const bool exercise = EndsWith(name, ".json");
        const bool demonstration = EndsWith(name, ".demo.csv");
        std::error_code ignored;
        if ((exercise || demonstration) && entry->is_regular_file(ignored))
            files.push_back(entry->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

OwnedFile OpenForWriting(const std::string& option, const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw RunOptionError(option + ": " + Quoted(path) + " is a folder, not a file");
    OwnedFile file(std::fopen(path.c_str(), "wb"));
    if (!file)
        throw RunOptionError(option + ": cannot write file " + Quoted(path));
    return file;
}

std::vector<CommandRow> ReadRecording(const std::string& path, const OperatorInput& atStart) {
    std::istringstream file;
    try {
        file.str(ReadCommandsText(path));
    } catch (const CommandsReadError& error) {
        throw RunOptionError("--replay: " + Quoted(path) + " " + error.what());
    }
    // The window starts with the fields' own texts (or an exercise's), as harbex-sim does.
    Commands commands;
    try {
        commands = ParseCommands(file, atStart, SettingProblem);
    } catch (const CommandsFormatError& error) {
        throw RunOptionError(Shown(path) + ":" + std::to_string(error.line) + ": " + error.what());
    }
    return std::move(commands.rows);
}

// The strings of a world's url fields (Inline, ImageTexture, Background, ...), from its text: the
// strings after a `url` (or `backUrl`, ...), its one or those of its [ ] list; and an
// EXTERNPROTO's, after its interface.
std::vector<std::string> UrlStrings(const std::string& text) {
    std::vector<std::string> urls;
    const auto isName = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    };
    // 0: elsewhere; 1: after `url`; 2: inside its [ ]; 3: after EXTERNPROTO; 4: inside its
    // interface, after which comes its url.
    int state = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#') {
            i = std::min(text.find('\n', i), text.size());
        } else if (c == '"') {
            std::string value;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                value += text[i];
            }
            if (state == 1 || state == 2)
                urls.push_back(value);
            if (state == 1)
                state = 0;
        } else if (c == '[' && (state == 1 || state == 3)) {
            state = state == 1 ? 2 : 4;
        } else if (c == ']' && (state == 2 || state == 4)) {
            state = state == 2 ? 0 : 1;
        } else if (isName(c)) {
            std::size_t end = i;
            while (end < text.size() && isName(text[end]))
                ++end;
            // url, and a Background's backUrl, frontUrl, ...
            const std::string name = text.substr(i, end - i);
            if (state == 0 || state == 1)
                state = name == "EXTERNPROTO" ? 3 : name == "url" || EndsWith(name, "Url") ? 1 : 0;
            i = end - 1;
        }
    }
    return urls;
}

// The text of a world file, or empty when it is not a regular file of VRML up to the world's
// size limit.
std::string WorldText(const std::string& path) {
    constexpr std::uintmax_t kLargestWorld = 32u << 20;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored) ||
        std::filesystem::file_size(path, ignored) > kLargestWorld)
        return {};
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return text.rfind("#VRML", 0) == 0 ? text : std::string();
}

// The local files one world file names in its url fields, as the view looks for them: beside
// the world, then in the current folder.
std::vector<std::string> FilesNamedIn(const std::string& world, const std::string& text) {
    const QDir folder = QFileInfo(QString::fromStdString(world)).dir();
    std::vector<std::string> files;
    for (const std::string& url : UrlStrings(text)) {
        QString path = QString::fromStdString(url).trimmed();
        if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            path = QUrl(path).toLocalFile();
        else if (path.contains(QLatin1String("://")) || path.startsWith(QLatin1String("urn:")))
            continue;
        else
            path = QUrl::fromPercentEncoding(path.toUtf8());
        path = path.left(path.indexOf(QLatin1Char('#')));  // an EXTERNPROTO's #name
        if (path.isEmpty())
            continue;
        if (QFileInfo(path).isAbsolute()) {
            files.push_back(QDir::cleanPath(path).toStdString());
        } else {
            files.push_back(QDir::cleanPath(folder.absoluteFilePath(path)).toStdString());
            files.push_back(QDir::cleanPath(QDir::current().absoluteFilePath(path)).toStdString());
        }
    }
    return files;
}

// Every local file a world names, and what the worlds among them (Inlines, EXTERNPROTO files)
// name in turn, within the reader's own bounds on the files of one world.
std::vector<std::string> FilesNamedByWorld(const std::string& world) {
    constexpr std::size_t kMostWorldFiles = 256;
    std::vector<std::string> files;
    std::set<std::string> seen{world};
    std::vector<std::string> toRead{world};
    for (std::size_t next = 0; next < toRead.size() && next < kMostWorldFiles; ++next) {
        const std::string text = WorldText(toRead[next]);
        for (const std::string& named : FilesNamedIn(toRead[next], text)) {
            if (!seen.insert(named).second)
                continue;
            files.push_back(named);
            toRead.push_back(named);
        }
    }
    return files;
}

}  // namespace

void FilesInUse::Add(const std::string& what, const std::string& path, bool written) {
    if (!path.empty())
        files_.push_back({what, path, written});
}

void FilesInUse::CheckApart() const { CheckDistinctFiles(files_); }

std::string FilesInUse::Refusal(const std::vector<NamedFile>& saved) const {
    // Each saved file against every file of the run and the save's others, one pair at a time,
    // so that the line names the saved file whatever the run's own files are.
    for (std::size_t j = 0; j < saved.size(); ++j) {
        std::vector<NamedFile> others = files_;
        others.insert(others.end(), saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(j));
        for (const NamedFile& other : others) {
            try {
                CheckDistinctFiles({other, saved[j]});
            } catch (const InputError& clash) {
                return clash.what();
            }
        }
    }
    return {};
}

RunPlaces FindRunPlaces(const std::string& resourceFolder) {
    namespace fs = std::filesystem;
    RunPlaces places;
    places.settings = QSettingsStore().FilePath();
    places.history = DefaultHistoryPath();
    // As the 3-D view looks for ./hbx.wrl: the current folder first, then the resource folder;
    // a world not there yet counts too, as the view would read one made there.
    std::error_code ignored;
    const fs::path here = fs::current_path(ignored);
    places.worlds.push_back((here / "hbx.wrl").lexically_normal().string());
    if (!resourceFolder.empty()) {
        const std::string resource =
            (fs::path(resourceFolder) / "hbx.wrl").lexically_normal().string();
        if (resource != places.worlds.front())
            places.worlds.push_back(resource);
    }
    places.exerciseFolder = fs::is_directory(here / "exercises", ignored)
                                ? (here / "exercises").string()
                                : (fs::path(resourceFolder) / "exercises").string();
    return places;
}

std::string ProgramResourceFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return (program.parent_path() / ".." / "share" / "harbex").lexically_normal().string();
}

FilesInUse FilesOfRun(const WindowOptions& options, const RunPlaces& places) {
    FilesInUse files;
    files.Add("the per-user settings", places.settings, false);
    for (const std::string& world : places.worlds)
        files.Add("the world", world, false);
    // What the world that is read names (the first one there).
    for (const std::string& world : places.worlds) {
        std::error_code ignored;
        if (!std::filesystem::exists(world, ignored))
            continue;
        for (const std::string& named : FilesNamedByWorld(world))
            files.Add("a file the world names", named, false);
        break;
    }
    for (const std::string& exercise : ExerciseFiles(places.exerciseFolder))
        files.Add("the exercise", exercise, false);
    files.Add("the history of attempts", places.history, true);
    files.Add("--replay", options.replay, false);
    files.Add("--exercise", options.exercise, false);
    files.Add("--record", options.record, true);
    files.Add("--trace", options.trace, true);
    return files;
}

RunFiles OpenRunFiles(const WindowOptions& options, const OperatorInput& atStart) {
    // The same identity check as harbex-sim's: device and inode, not spelling.
    std::vector<NamedFile> apart;
    for (const auto& [option, path, output] : {std::tuple{"--replay", options.replay, false},
                                               std::tuple{"--exercise", options.exercise, false},
                                               std::tuple{"--record", options.record, true},
                                               std::tuple{"--trace", options.trace, true}}) {
        if (!path.empty())
            apart.push_back({option, path, output});
    }
    try {
        CheckDistinctFiles(apart);
    } catch (const InputError& error) {
        throw RunOptionError(error.what());
    }
    RunFiles files;
    if (!options.replay.empty()) {
        files.replayPath = options.replay;
        files.replay = ReadRecording(options.replay, atStart);
        files.replaying = true;
    }
    if (!options.record.empty()) {
        files.recordPath = options.record;
        files.record = OpenForWriting("--record", options.record);
    }
    if (!options.trace.empty()) {
        files.tracePath = options.trace;
        files.trace = OpenForWriting("--trace", options.trace);
    }
    return files;
}
