// Runs the built harbex-sim in a folder of its own and collects what it wrote.
#pragma once

#include <string>
#include <vector>

struct SimRun {
    int exitStatus = -1;  // -1 when it did not exit by itself
    int signal = 0;       // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Where the run's standard output goes.
enum class StandardOutput { kCaptured, kFullDevice, kClosed };

// A fresh folder for one test, with its own per-user settings folder (XDG_CONFIG_HOME).
class SimFolder {
public:
    SimFolder();
    ~SimFolder();
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;

    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    void Write(const std::string& name, const std::string& text) const;
    std::string Read(const std::string& name) const;
    // Runs harbex-sim with these arguments, its working folder being this folder; a run that
    // has not ended after timeoutSeconds (0: no limit) is killed.
    SimRun Run(const std::vector<std::string>& args, int timeoutSeconds = 0,
               StandardOutput out = StandardOutput::kCaptured) const;
    // Runs another program (the window program) the same way.
    SimRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      int timeoutSeconds = 0, StandardOutput out = StandardOutput::kCaptured) const;

private:
    std::string root_;
};

std::vector<std::string> Lines(const std::string& text);
std::vector<std::string> Split(const std::string& line, char separator = ',');
