// Running the start-up probe (start_up_probe.h): the child is this very
// binary, started again with the probe's variable, its standard streams on
// /dev/null so that its messages do not double the demo's. It dies with the
// demo (PR_SET_PDEATHSIG) and writes no files of its own.
#include "platform/sdl_gl/start_up_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl_gl/interrupt_watch.h"

extern char** environ;

namespace sdlgl {
namespace {

using Clock = std::chrono::steady_clock;

// How often the child's processor time and memory are read.
constexpr int kSampleMilliseconds = 10;

struct ChildUsage {
    double processorSeconds = 0;
    long residentKilobytes = 0;
};

// Reads the child's processor time (all its threads) and resident memory
// from /proc; false once it is gone.
bool readUsage(pid_t child, ChildUsage& usage) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(child));
    FILE* file = std::fopen(path, "re");
    if (file == nullptr) {
        return false;
    }
    char text[1024];
    const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // The command name may hold spaces and parentheses: fields are counted
    // from the last ')'. After it come state (3), ..., utime (14), stime
    // (15), ..., rss (24).
    const char* at = std::strrchr(text, ')');
    if (at == nullptr) {
        return false;
    }
    unsigned long long utime = 0, stime = 0;
    long long rss = 0;
    if (std::sscanf(at + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %*d %*d %*d %*d %*d %*d %*u %*u %lld",
                    &utime, &stime, &rss) != 3) {
        return false;
    }
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    usage.processorSeconds = static_cast<double>(utime + stime) / (ticks > 0 ? ticks : 100.0);
    usage.residentKilobytes = static_cast<long>(rss * (sysconf(_SC_PAGESIZE) / 1024));
    return true;
}

// The environment of this process with the probe's variable added.
std::vector<std::string> probeEnvironment() {
    const std::string name = startUpProbeVariable();
    std::vector<std::string> variables;
    for (char** variable = environ; variable != nullptr && *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, (name + "=").c_str(), name.size() + 1) != 0) {
            variables.emplace_back(*variable);
        }
    }
    variables.push_back(name + "=1");
    return variables;
}

pid_t startChild(const char* binary) {
    // Everything the child needs is made before fork: between fork and exec
    // only async-signal-safe calls are made.
    std::vector<std::string> variables = probeEnvironment();
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(&variable[0]);
    }
    environment.push_back(nullptr);
    char name[] = "vandreth-start-up-probe";
    char* arguments[] = {name, nullptr};
    const int nullFile = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullFile < 0) {
        return -1;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // The child must not outlive the demo, even one killed by SIGKILL.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        // The signals the demo blocks or ignores would be inherited.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Where the demo was started with a standard stream closed, /dev/null
        // took its number; a copy above them keeps dup2 from being a no-op
        // that leaves the close-on-exec flag on.
        const int source = nullFile > STDERR_FILENO ? nullFile : fcntl(nullFile, F_DUPFD, STDERR_FILENO + 1);
        dup2(source, STDIN_FILENO);
        dup2(source, STDOUT_FILENO);
        dup2(source, STDERR_FILENO);
        execve(binary, arguments, environment.data());
        _exit(127);
    }
    close(nullFile);
    return child;
}

// Kills the child and reaps it; its peak memory goes into result.
void killChild(pid_t child, ProbeResult& result) {
    kill(child, SIGKILL);
    int status = 0;
    struct rusage usage = {};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.peakResidentKilobytes = std::max(result.peakResidentKilobytes, static_cast<long>(usage.ru_maxrss));
}

double steadySeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

}  // namespace

ProbeChild startStartUpProbe(const char* binary) {
    ProbeChild child;
    child.startSeconds = steadySeconds();
    child.pid = startChild(binary);
    return child;
}

ProbeResult runStartUpProbe(const char* binary, const ProbeBudget& budget) {
    return awaitStartUpProbe(startStartUpProbe(binary), budget);
}

ProbeResult awaitStartUpProbe(const ProbeChild& started, const ProbeBudget& budget) {
    ProbeResult result;
    const pid_t child = started.pid;
    if (child <= 0) {
        return result;
    }
    // SIGINT and SIGTERM end the wait at once; the caller passes the
    // request on.
    sdlgl::InterruptWatch interrupts;
    for (;;) {
        int status = 0;
        struct rusage ending = {};
        const pid_t ended = wait4(child, &status, WNOHANG, &ending);
        result.wallSeconds = steadySeconds() - started.startSeconds;
        if (ended == child) {
            result.peakResidentKilobytes = std::max(result.peakResidentKilobytes, static_cast<long>(ending.ru_maxrss));
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                result.verdict = ProbeVerdict::Presented;
            } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
                result.verdict = ProbeVerdict::NotRun;
            } else {
                result.verdict = ProbeVerdict::StartUpFailed;
            }
            return result;
        }
        ChildUsage usage;
        if (readUsage(child, usage)) {
            result.processorSeconds = usage.processorSeconds;
            result.peakResidentKilobytes = std::max(result.peakResidentKilobytes, usage.residentKilobytes);
        }
        ProbeVerdict over = ProbeVerdict::NotRun;
        if (interrupts.interrupted()) {
            over = ProbeVerdict::Interrupted;
        } else if (result.peakResidentKilobytes > budget.residentKilobytes) {
            over = ProbeVerdict::TooLarge;
        } else if (result.processorSeconds > budget.processorSeconds || result.wallSeconds > budget.wallSeconds) {
            over = ProbeVerdict::TooSlow;
        }
        if (over != ProbeVerdict::NotRun) {
            killChild(child, result);
            result.verdict = over;
            return result;
        }
        // Sleeps until the next sample or a signal, whichever is first.
        struct pollfd watch = {interrupts.fd(), POLLIN, 0};
        poll(&watch, interrupts.fd() >= 0 ? 1 : 0, kSampleMilliseconds);
    }
}

}  // namespace sdlgl
