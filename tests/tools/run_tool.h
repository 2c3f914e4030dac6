// Runs a program as a child process with its output captured, for tests
// that drive a tool through its command line.
#pragma once

#include <sys/resource.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tooltest {

struct ToolRun {
    bool exited = false;  // ended by itself, with exitCode
    int exitCode = -1;
    int signal = 0;         // the signal that ended it, when not exited
    bool timedOut = false;  // killed after the time limit
    std::string out;
    std::string err;
};

struct ToolOptions {
    std::string workingDirectory;  // empty: the test's own
    // Variables set (a value) or removed (nullopt) in the child's environment.
    std::map<std::string, std::optional<std::string>> environment;
    int timeoutSeconds = 120;
    // A standard descriptor (0, 1 or 2) the child starts with closed; -1 for
    // none. Its output is then not captured.
    int closedDescriptor = -1;
    // A signal sent to the child this long after it started; 0 for none.
    int signalNumber = 0;
    int signalAfterMs = 0;
    // Resource limits set in the child (RLIMIT_FSIZE, RLIMIT_NOFILE, ...).
    // Under a file size limit the child ignores SIGXFSZ, so that a write past
    // it fails with EFBIG, which the program must report, instead of ending it.
    std::map<decltype(RLIMIT_FSIZE), rlim_t> limits;
    // A file the child's standard output goes to (say /dev/full) instead of
    // being captured; empty: captured in ToolRun::out.
    std::string standardOutput;
};

ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments, const ToolOptions& options = {});

// How a run ended and what it printed, for a failed expectation's message.
std::string describe(const ToolRun& run);

// A fresh empty directory under the system's temporary directory, removed
// with everything in it on destruction.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace tooltest
