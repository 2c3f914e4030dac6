/*
 * Starts the demo binary as a forked child in a chosen working directory, with standard error sent
 * to a file there, standard input from /dev/null, and its environment adjusted in the child before
 * exec. The parent keeps the pid and polls the child with a non-blocking wait4 in running(), which
 * reaps it once and caches its exit code, terminating signal and peak resident memory; signal(),
 * waitForExit() and the destructor all go through running(). While the child lives, other readers
 * look at its files and /proc: the stderr file, the frame count file handed to the preloaded
 * counter through VANDRETH_FRAME_COUNT_FILE, and the SigCgt and VmRSS status fields. makeFolder
 * and copyFile prepare the working directory.
 */
#include "tests/e2e/demo_process.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

// Both paths are built here in the parent, so the child only calls c_str() on them and does not
// allocate.
DemoProcess::DemoProcess(const std::string& binary, const Options& options)
    : stderrPath_(options.workingDirectory + "/stderr.txt"), framesPath_(options.workingDirectory + "/frames") {
    // Made before the fork: the child may only do async-signal-safe work.
    std::string asanOptions;
    if (!options.frameCounter.empty()) {
        // The counter is no part of the demo, so it comes before the
        // AddressSanitizer runtime in a sanitized build; the runtime is told
        // that is fine.
        const char* current = std::getenv("ASAN_OPTIONS");
        // With ASAN_OPTIONS set to "halt_on_error=1" this gives
        // "halt_on_error=1:verify_asan_link_order=0"; unset, just "verify_asan_link_order=0".
        asanOptions = std::string(current != nullptr ? current : "") + (current != nullptr ? ":" : "") +
                      "verify_asan_link_order=0";
    }
    // putenv keeps the pointer it is given instead of copying, so each entry becomes a writable
    // NUL-terminated buffer made before the fork and still alive at exec.
    std::vector<std::vector<char>> variables;
    for (const std::string& variable : options.environment) {
        variables.emplace_back(variable.begin(), variable.end());
        variables.back().push_back('\0');
    }
    // fork returns -1 on failure, leaving pid_ negative so started() is false, and 0 in the child;
    // any other value is the parent, which returns here.
    pid_ = fork();
    if (pid_ != 0) {
        return;
    }
    // The child: only async-signal-safe work until exec. It dies with the
    // test, so a test killed on timeout leaves no demo running.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Exit codes tell the child's failures apart through exitCode(): 126 for setup, 125 for the
    // capability drop, 127 for exec.
    if (chdir(options.workingDirectory.c_str()) != 0) {
        _exit(126);
    }
    const int errorFile = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nullFile = open("/dev/null", O_RDONLY);
    if (errorFile < 0 || nullFile < 0) {
        _exit(126);
    }
    // Standard error goes to the file first; when an unread pipe is asked for and pipe() succeeds,
    // its write end replaces the file and its read end is closed at once, so writes meet a pipe
    // with no reader (SIGPIPE or EPIPE).
    dup2(errorFile, STDERR_FILENO);
    int unread[2];
    if (options.standardErrorUnread && pipe(unread) == 0) {
        close(unread[0]);
        dup2(unread[1], STDERR_FILENO);
    }
    dup2(nullFile, STDIN_FILENO);
    // This runs after the redirections, so closedDescriptor 0 undoes the /dev/null input and 2
    // undoes the stderr redirection.
    if (options.closedDescriptor >= 0) {
        close(options.closedDescriptor);
    }
    // With a display and an empty display option, the inherited DISPLAY stays as it is.
    if (!options.withDisplay) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    } else if (!options.display.empty()) {
        setenv("DISPLAY", options.display.c_str(), 1);
    }
    if (!options.frameCounter.empty()) {
        setenv("LD_PRELOAD", options.frameCounter.c_str(), 1);
        setenv("VANDRETH_FRAME_COUNT_FILE", framesPath_.c_str(), 1);
        setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
    }
    // Applied after the setenv calls, so an entry naming DISPLAY, LD_PRELOAD or ASAN_OPTIONS
    // overrides the values set above.
    for (std::vector<char>& variable : variables) {
        putenv(variable.data());
    }
    // Root reads any file whatever its mode, through these two capabilities;
    // dropped from the bounding set, the program started next has neither.
    if (options.withoutPermissionOverride && geteuid() == 0 &&
        (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
         prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0)) {
        // Only reached when running as root and one of the two drops fails.
        _exit(125);
    }
    // The child gets no arguments beyond argv[0] and runs with the environment as modified above;
    // on success execl does not return.
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

DemoProcess::~DemoProcess() {
    // running() may itself reap an ended child here; otherwise the blocking waitpid after SIGKILL
    // reaps it, so no zombie is left.
    if (pid_ > 0 && running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool DemoProcess::running() {
    if (pid_ <= 0 || ended_) {
        return false;
    }
    int status = 0;
    struct rusage usage = {};
    // WNOHANG makes wait4 return 0 while the child lives; an error return also counts as still
    // running. ended_ prevents a second wait on a pid already reaped.
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        ended_ = true;
        // exit(3) gives exitCode_ 3 and termSignal_ 0; death by SIGKILL gives -1 and 9.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        termSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        peakResidentKilobytes_ = usage.ru_maxrss;
        return false;
    }
    return true;
}

void DemoProcess::signal(int number) {
    // Going through running() means no signal is sent to a pid that has already been reaped.
    if (running()) {
        kill(pid_, number);
    }
}

// Polls every 10 ms; a child that never started makes running() false at once, and ended_ is then
// false.
bool DemoProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ended_;
}

// Reads the first number in the file; a missing or unreadable file leaves 0.
unsigned long DemoProcess::framesPresented() const {
    std::ifstream file(framesPath_);
    unsigned long frames = 0;
    file >> frames;
    return frames;
}

namespace {

// A field of /proc/PID/status ("SigCgt:", "VmRSS:"), as text; "" when absent.
std::string statusField(pid_t pid, const std::string& name) {
    // Once the process is gone the file does not open and the result is "".
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        // The rest of the line keeps its leading whitespace, e.g. "VmRSS:\t 1234 kB" gives "\t
        // 1234 kB"; stol skips that whitespace and stops at " kB".
        if (line.compare(0, name.size(), name) == 0) {
            return line.substr(name.size());
        }
    }
    return "";
}

}  // namespace

bool DemoProcess::handles(int signal) const {
    const std::string caught = statusField(pid_, "SigCgt:");
    // SigCgt is a hex mask with bit signal-1 for each signal; SIGTERM (15) tests bit 14.
    return !caught.empty() && ((std::stoull(caught, nullptr, 16) >> (signal - 1)) & 1) != 0;
}

long DemoProcess::residentKilobytes() const {
    const std::string resident = statusField(pid_, "VmRSS:");
    return resident.empty() ? 0 : std::stol(resident);
}

std::string DemoProcess::standardError() const {
    std::ifstream file(stderrPath_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Any earlier run_<name> folder is removed first, so each run starts empty.
std::string makeFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::current_path() / ("run_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

void copyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace e2e
