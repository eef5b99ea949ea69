/*
 * Gives a test a throwaway folder, starts a program in it as a child process, and hands back how
 * that process ended and what it printed. Run passes the built simulator's path to RunProgram,
 * which forks, points the child's output at two files in the folder, waits, and collects them
 * through Read. The folder goes with the SimFolder object, so whatever a test needs from it must
 * be read before then. Lines and Split cut the collected text up for checking.
 */
#include "run_sim.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

SimFolder::SimFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "harbex-sim-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern holds the real folder name only once this has
    // succeeded.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    std::filesystem::create_directory(Path("config"));
}

SimFolder::~SimFolder() {
    // With an error_code, a failed removal is reported here instead of thrown out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void SimFolder::Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << text;
}

std::string SimFolder::Read(const std::string& name) const {
    std::ifstream file(Path(name), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

SimRun SimFolder::Run(const std::vector<std::string>& args, int timeoutSeconds,
                      StandardOutput standardOutput) const {
    return RunProgram(HARBEX_SIM_PATH, args, timeoutSeconds, standardOutput);
}

SimRun SimFolder::RunProgram(const std::string& programPath, const std::vector<std::string>& args,
                             int timeoutSeconds, StandardOutput standardOutput) const {
    const std::string outPath = Path(".stdout");
    const std::string errPath = Path(".stderr");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("cannot start " + programPath);
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and the stdio buffers that fork copied from the test
        // program; exit would flush them a second time.
        if (out < 0 || err < 0 || chdir(root_.c_str()) != 0)
            _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        if (standardOutput == StandardOutput::kFullDevice) {
            const int full = open("/dev/full", O_WRONLY);
            if (full < 0)
                _exit(127);
            dup2(full, 1);
        } else if (standardOutput == StandardOutput::kClosed) {
            close(1);
        }
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        std::vector<char*> argv;
        std::string program = programPath;
        argv.push_back(program.data());
        // execv takes pointers to writable characters, so the arguments are copied; copies must
        // not change once argv points into it.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (timeoutSeconds <= 0) {
        waitpid(child, &status, 0);
    } else {
        // Polls, so that a run that hangs ends the test instead of the test hanging with it.
        for (long waited = 0; waitpid(child, &status, WNOHANG) == 0; waited += 10) {
            // Only the sleeps are counted, 10 ms each: a limit of 20 seconds is reached after 2000
            // of them.
            if (waited >= timeoutSeconds * 1000L) {
                kill(child, SIGKILL);
                // Collects the killed child, so that status reports SIGKILL and no zombie stays.
                waitpid(child, &status, 0);
                break;
            }
            usleep(10000);
        }
    }
    SimRun run;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = Read(".stdout");
    run.err = Read(".stderr");
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(separator, start);
        // Without a further separator at is npos, and substr stops at the end of the line. "1,,3"
        // gives "1", "" and "3"; an empty line gives one empty part.
        parts.push_back(line.substr(start, at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}
