// keyloomctl run as a person runs it: its own process, arguments, environment, standard
// input, output and error; every wait bounded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace keyloomctl_test {

using Environment = std::map<std::string, std::string>;

struct ToolResult {
    int exitCode = -1;  // -1 when it had to be killed
    std::string out;
    std::string err;
};

class RunningTool {
public:
    // program is keyloomctl unless given; environment entries are added to (or, when empty,
    // removed from) this process's.
    RunningTool(const std::vector<std::string>& args, const Environment& environment = {},
                const std::string& program = "");
    // Kills a process still running.
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    void Write(const std::string& text);
    void CloseInput();
    // Waits until the standard output holds text (after what earlier waits consumed), up to
    // timeout; true when it came. Later waits look only past it.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    void Interrupt();
    // Waits for the end, up to timeout, then kills; the whole output and error.
    ToolResult Finish(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    const std::string& Out() const { return out_; }
    const std::string& Err() const { return err_; }

private:
    // Reads what is there, waiting at most timeoutMs; false when both streams ended.
    bool Pump(int timeoutMs);

    pid_t pid_ = -1;
    int in_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
    std::size_t consumed_ = 0;
    bool finished_ = false;
    int exitCode_ = -1;
};

// Runs to the end with this standard input.
ToolResult RunTool(const std::vector<std::string>& args, const std::string& input = "",
                   const Environment& environment = {});

// A private folder below the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace keyloomctl_test
