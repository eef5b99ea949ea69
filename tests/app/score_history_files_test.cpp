// harbex-sim's --score and --history onto what is not a plain file: a pipe, a device, a link to
// nothing, a socket. The score is written through as --trace is, or refused with one line; a run
// refused for bad input has touched neither file; a history that is no regular file is refused
// before the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "run_sim.h"

namespace {

namespace fs = std::filesystem;

const std::string kExercise = HARBEX_EXERCISE_DIR "/stop_by_hand.json";
// Long enough for a score, short enough for a table of runs; a run that hangs is killed then.
constexpr int kWatchdogSeconds = 60;

std::vector<std::string> ScoreRun(const std::string& score) {
    return {"--defaults", "--exercise", kExercise, "--ticks", "20", "--score", score};
}

// The score of the same run written to a plain file.
std::string PlainScore() {
    SimFolder folder;
    const SimRun run = folder.Run(ScoreRun("plain.json"), kWatchdogSeconds);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return folder.Read("plain.json");
}

void ExpectOneErrorLine(const SimRun& run, const std::vector<std::string>& parts) {
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");  // no final fields: the run ended there
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    for (const std::string& part : parts)
        EXPECT_NE(run.err.find(part), std::string::npos) << "'" << part << "' in " << run.err;
}

// A Unix socket bound at path; closed with the object, its name left.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 &&
                 ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool Bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

// ---- The score onto a pipe ----

// A reader as `cat PIPE` is: it opens the pipe, waits for a writer, reads to the end and goes.
class PipeReader {
public:
    explicit PipeReader(std::string path)
        : path_(std::move(path)), thread_([this] {
              const int fd = ::open(path_.c_str(), O_RDONLY);
              if (fd >= 0) {
                  char buffer[4096];
                  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                      text_.append(buffer, static_cast<std::size_t>(got));
                  ::close(fd);
              }
              done_ = true;
          }) {}
    // The text read. A reader still waiting for a writer (the run never opened the pipe) is let
    // go, so that a test that fails does not hang.
    std::string Finish() {
        while (!done_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            ::usleep(1000);
        }
        thread_.join();
        return text_;
    }

private:
    std::string path_;
    std::string text_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST(ScoreOntoAPipe, ReachesAReaderThatReadsToTheEnd) {
    const std::string expected = PlainScore();
    SimFolder folder;
    ASSERT_EQ(::mkfifo(folder.Path("score.pipe").c_str(), 0600), 0);
    PipeReader reader(folder.Path("score.pipe"));
    const SimRun run = folder.Run(ScoreRun("score.pipe"), kWatchdogSeconds);
    const std::string read = reader.Finish();
    EXPECT_EQ(run.exitStatus, 0) << "signal " << run.signal << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(fs::is_fifo(folder.Path("score.pipe")));
}

// ---- The score onto devices, links and sockets ----

enum class Place { kLinkToNothing, kNullDevice, kFullDevice, kSocket, kInAMissingFolder };

struct ScorePlace {
    const char* name;
    Place place;
    std::vector<std::string> refusal;  // what the one error line says; empty: the run succeeds
};

void PrintTo(const ScorePlace& c, std::ostream* os) { *os << c.name; }

// Makes the place in the folder; returns the --score argument.
std::string Make(const SimFolder& folder, Place place, std::optional<BoundSocket>& socket) {
    switch (place) {
    case Place::kLinkToNothing:
        EXPECT_EQ(::symlink("target.json", folder.Path("link.json").c_str()), 0);
        return "link.json";
    case Place::kNullDevice:
        return "/dev/null";
    case Place::kFullDevice:
        return "/dev/full";
    case Place::kSocket:
        socket.emplace(folder.Path("score.socket"));
        EXPECT_TRUE(socket->Bound());
        return "score.socket";
    case Place::kInAMissingFolder:
        return "none/score.json";
    }
    return {};
}

class ScoreOnto : public ::testing::TestWithParam<ScorePlace> {};

TEST_P(ScoreOnto, IsWrittenThroughOrRefusedWithOneLine) {
    const ScorePlace& c = GetParam();
    SimFolder folder;
    std::optional<BoundSocket> socket;
    const std::string score = Make(folder, c.place, socket);
    const SimRun run = folder.Run(ScoreRun(score), kWatchdogSeconds);
    if (!c.refusal.empty()) {
        ExpectOneErrorLine(run, c.refusal);
    } else {
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
    if (c.place == Place::kLinkToNothing) {
        // Written through the link, which stays: as --trace writes through one.
        EXPECT_TRUE(fs::is_symlink(folder.Path("link.json")));
        EXPECT_EQ(folder.Read("target.json"), PlainScore());
    }
    if (c.place == Place::kInAMissingFolder) {
        EXPECT_FALSE(fs::exists(folder.Path("none")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScoreOnto,
    ::testing::Values(
        ScorePlace{"link_to_nothing", Place::kLinkToNothing, {}},
        ScorePlace{"null_device", Place::kNullDevice, {}},
        ScorePlace{"full_device", Place::kFullDevice, {"--score", "/dev/full", "No space left"}},
        ScorePlace{"socket", Place::kSocket, {"--score", "score.socket", "No such device"}},
        ScorePlace{"missing_folder",
                   Place::kInAMissingFolder,
                   {"--score", "none/score.json", "No such file or directory"}}),
    [](const ::testing::TestParamInfo<ScorePlace>& info) { return std::string(info.param.name); });

// ---- A run refused for bad input touches no score file ----

enum class Unwritten { kMissing, kLinkToNothing, kPipe };

struct UntouchedScore {
    const char* name;
    Unwritten kind;
};

void PrintTo(const UntouchedScore& c, std::ostream* os) { *os << c.name; }

class BadInputAndTheScore : public ::testing::TestWithParam<UntouchedScore> {};

TEST_P(BadInputAndTheScore, LeavesItAsItWas) {
    const UntouchedScore& c = GetParam();
    SimFolder folder;
    const std::string score = folder.Path("score.json");
    int reader = -1;
    if (c.kind == Unwritten::kLinkToNothing) {
        ASSERT_EQ(::symlink("target.json", score.c_str()), 0);
    }
    if (c.kind == Unwritten::kPipe) {
        ASSERT_EQ(::mkfifo(score.c_str(), 0600), 0);
        // Held open without waiting: a writer that opens and closes the pipe shows as a hang-up.
        reader = ::open(score.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
    }
    // The missing commands file is found out after the score's check, before the first tick.
    std::vector<std::string> args = ScoreRun("score.json");
    args.insert(args.end(), {"--commands", "none.csv"});
    ExpectOneErrorLine(folder.Run(args, kWatchdogSeconds), {"--commands", "none.csv"});
    switch (c.kind) {
    case Unwritten::kMissing:
        EXPECT_FALSE(fs::exists(fs::symlink_status(score)));
        break;
    case Unwritten::kLinkToNothing:
        EXPECT_TRUE(fs::is_symlink(score));
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Path("target.json"))));
        break;
    case Unwritten::kPipe: {
        pollfd event{reader, POLLIN, 0};
        EXPECT_EQ(::poll(&event, 1, 0), 0) << "the run opened the pipe: events " << event.revents;
        ::close(reader);
        EXPECT_TRUE(fs::is_fifo(score));
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputAndTheScore,
                         ::testing::Values(UntouchedScore{"missing", Unwritten::kMissing},
                                           UntouchedScore{"link_to_nothing",
                                                          Unwritten::kLinkToNothing},
                                           UntouchedScore{"pipe", Unwritten::kPipe}),
                         [](const ::testing::TestParamInfo<UntouchedScore>& info) {
                             return std::string(info.param.name);
                         });

// ---- The history: a regular file or none yet ----

enum class HistoryPlace { kPipe, kNullDevice, kLinkToNothing, kFolder, kUnderAFile, kSocket };

struct BadHistoryPlace {
    const char* name;
    HistoryPlace place;
    std::string history;  // the --history argument
    std::string message;  // the whole line on standard error
};

void PrintTo(const BadHistoryPlace& c, std::ostream* os) { *os << c.name; }

class HistoryOnto : public ::testing::TestWithParam<BadHistoryPlace> {};

TEST_P(HistoryOnto, IsRefusedBeforeTheRun) {
    const BadHistoryPlace& c = GetParam();
    SimFolder folder;
    std::optional<BoundSocket> socket;
    switch (c.place) {
    case HistoryPlace::kPipe:
        ASSERT_EQ(::mkfifo(folder.Path(c.history).c_str(), 0600), 0);
        break;
    case HistoryPlace::kNullDevice:
        break;
    case HistoryPlace::kLinkToNothing:
        ASSERT_EQ(::symlink("gone.sqlite", folder.Path(c.history).c_str()), 0);
        break;
    case HistoryPlace::kFolder:
        fs::create_directory(folder.Path(c.history));
        break;
    case HistoryPlace::kUnderAFile:
        folder.Write("notes.txt", "not a folder\n");
        break;
    case HistoryPlace::kSocket:
        socket.emplace(folder.Path(c.history));
        ASSERT_TRUE(socket->Bound());
        break;
    }
    std::vector<std::string> args = ScoreRun("score.json");
    args.insert(args.end(), {"--history", c.history});
    const SimRun run = folder.Run(args, kWatchdogSeconds);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message);
    // Before the run: the score is not written either.
    EXPECT_FALSE(fs::exists(folder.Path("score.json")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Path("gone.sqlite"))));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryOnto,
    ::testing::Values(
        BadHistoryPlace{"pipe", HistoryPlace::kPipe, "h.pipe",
                        "harbex-sim: --history: 'h.pipe' is not a regular file\n"},
        BadHistoryPlace{"null_device", HistoryPlace::kNullDevice, "/dev/null",
                        "harbex-sim: --history: '/dev/null' is not a regular file\n"},
        BadHistoryPlace{"link_to_nothing", HistoryPlace::kLinkToNothing, "h.sqlite",
                        "harbex-sim: --history: 'h.sqlite' is a link to nothing\n"},
        BadHistoryPlace{"folder", HistoryPlace::kFolder, "h.sqlite",
                        "harbex-sim: --history: 'h.sqlite' is a folder, not a file\n"},
        BadHistoryPlace{"under_a_file", HistoryPlace::kUnderAFile, "notes.txt/h.sqlite",
                        "harbex-sim: --history: 'notes.txt/h.sqlite' cannot be opened: Not a "
                        "directory\n"},
        BadHistoryPlace{"socket", HistoryPlace::kSocket, "h.socket",
                        "harbex-sim: --history: 'h.socket' is not a regular file\n"}),
    [](const ::testing::TestParamInfo<BadHistoryPlace>& info) {
        return std::string(info.param.name);
    });

TEST(HistoryOnto, ALinkToADatabaseIsWrittenThrough) {
    SimFolder folder;
    fs::create_directory(folder.Path("records"));
    folder.Write("records/class.sqlite", "");  // an empty file is a new history
    ASSERT_EQ(::symlink("records/class.sqlite", folder.Path("h.sqlite").c_str()), 0);
    std::vector<std::string> args = ScoreRun("score.json");
    args.insert(args.end(), {"--history", "h.sqlite"});
    const SimRun run = folder.Run(args, kWatchdogSeconds);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder.Path("h.sqlite")));
    EXPECT_GT(fs::file_size(folder.Path("records/class.sqlite")), 0u);
}

}  // namespace
