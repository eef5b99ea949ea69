// Runs the built harbex-sim in a folder of its own and collects what it wrote.
#pragma once

#include <string>
#include <vector>

struct SimRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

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
    // Runs harbex-sim with these arguments, its working folder being this folder.
    SimRun Run(const std::vector<std::string>& args) const;
    // Runs another program (the window program) the same way.
    SimRun RunProgram(const std::string& program, const std::vector<std::string>& args) const;

private:
    std::string root_;
};

std::vector<std::string> Lines(const std::string& text);
std::vector<std::string> Split(const std::string& line, char separator = ',');
