// harbex-sim's outputs written in blocks: every byte reaches the file, in order, whether the run
// closes it or ends on an error; outputs that share standard output keep the order of the ticks;
// a reader that goes away ends the run as a full device does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "output_file.h"
#include "params/number_text.h"
#include "run_sim.h"
#include "scene_log.h"

namespace {

// Writes `text` in pieces of `piece` characters, every other one through Reserve and Advance.
void WriteInPieces(OutputFile& out, const std::string& text, std::size_t piece) {
    bool reserved = false;
    for (std::size_t at = 0; at < text.size(); at += piece, reserved = !reserved) {
        const std::string part = text.substr(at, piece);
        if (reserved) {
            char* room = out.Reserve(part.size());
            std::memcpy(room, part.data(), part.size());
            out.Advance(room + part.size());
        } else {
            out.Write(part);
        }
    }
}

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + ",0.10000000000000001,-4.9482296904379552e-07\n";
    return text;
}

TEST(OutputFile, EveryPieceReachesTheFileInOrder) {
    const struct {
        int lines;
        std::size_t piece;
        bool closed;  // false: the run ended on an error, the file was never closed
    } cases[] = {
        {0, 1, true},       {1, 7, true},          {200, 1, true},    {5000, 45, true},
        {5000, 4096, true}, {20000, 300000, true}, {5000, 45, false}, {20000, 70000, false},
    };
    for (const auto& c : cases) {
        SimFolder folder;
        const std::string text = NumberedLines(c.lines);
        {
            OutputFile out;
            out.Open("--trace", folder.Path("out.csv"));
            WriteInPieces(out, text, c.piece);
            if (c.closed)
                out.Close();
        }
        EXPECT_TRUE(folder.Read("out.csv") == text)
            << c.lines << " lines in pieces of " << c.piece << (c.closed ? "" : ", not closed");
    }
}

TEST(SceneLog, LinesAreTheValuesTextsWhetherTheyHoldOrChange) {
    // Ticks whose values hold, change in one place, repeat within a line (a scale's three equal
    // factors) or differ there only in the sign of a zero, and lines recorded in another order.
    struct Line {
        const char* node;
        const char* field;
        std::vector<float> values;
    };
    const std::vector<std::vector<Line>> ticks = {
        {{"Cable1", "scale", {24.5f, 24.5f, 24.5f}}, {"Master", "position", {10, 0, 100}}},
        {{"Cable1", "scale", {24.5f, 24.5f, 24.5f}}, {"Master", "position", {10, 0, 100}}},
        {{"Cable1", "scale", {24.25f, 24.25f, 24.5f}}, {"Master", "position", {10, -0.0f, 0}}},
        {{"Master", "position", {10, -0.0f, 0}}, {"Cable1", "scale", {24.25f, 24.5f, 24.25f}}},
        {{"Wagon", "rotation", {0, 0, 1, 0.1f}}},
    };
    SimFolder folder;
    std::string expected;
    {
        OutputFile out;
        out.Open("--scene-log", folder.Path("scene.log"));
        SceneLog log(out);
        for (std::size_t t = 0; t < ticks.size(); ++t) {
            log.BeforeTick(static_cast<std::int64_t>(t + 1));
            for (const Line& line : ticks[t]) {
                log.Record(line.node, line.field, line.values.data(),
                           static_cast<int>(line.values.size()));
                expected += std::to_string(t + 1) + "," + line.node + "," + line.field;
                for (const float v : line.values)
                    expected += "," + FormatSignificant(v, 9);
                expected += "\n";
            }
        }
        log.ThrowIfFailed();
        out.Close();
    }
    EXPECT_EQ(folder.Read("scene.log"), expected);
    EXPECT_NE(expected.find("3,Master,position,10,-0,0\n"), std::string::npos) << expected;
}

TEST(OutputFiles, TraceAndSceneLogOnStandardOutputKeepTheTicksInOrder) {
    SimFolder folder;
    const SimRun run =
        folder.Run({"--defaults", "--ticks", "40", "--trace", "-", "--scene-log", "-"}, 60);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Each tick: its scene lines (tick,node,field,...), then its trace row; the header first.
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GT(lines.size(), 40u * 16u);
    EXPECT_EQ(lines[0].rfind("tick,time,", 0), 0u) << lines[0];
    long tick = 1;
    std::size_t sceneLines = 0;
    for (std::size_t i = 1; i < lines.size() && tick <= 40; ++i) {
        const std::vector<std::string> columns = Split(lines[i]);
        ASSERT_EQ(columns.at(0), std::to_string(tick)) << "line " << i + 1;
        if (columns.size() == 17) {  // the trace row ends the tick
            EXPECT_EQ(sceneLines, 15u) << "tick " << tick;
            sceneLines = 0;
            ++tick;
        } else {
            ++sceneLines;
        }
    }
    EXPECT_EQ(tick, 41);
}

TEST(OutputFiles, AReaderThatGoesAwayEndsTheRun) {
    SimFolder folder;
    const std::string pipe = folder.Path("pipe.csv");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Takes the first rows, then closes its end while the run still writes.
    std::thread reader([&pipe] {
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        char buffer[4096];
        std::size_t taken = 0;
        while (taken < 20000) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            taken += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    const SimRun run = folder.Run({"--defaults", "--ticks", "400000", "--trace", "pipe.csv"}, 120);
    reader.join();
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "harbex-sim: --trace: cannot write file 'pipe.csv': Broken pipe\n");
}

}  // namespace
