/*
 * Runs a program in a forked child whose standard output and error go to files in a fresh scratch
 * directory, polls until it ends, then reads the files into a ToolRun. Everything the child uses
 * is prepared before fork, and in the child any step that fails before execve ends it with exit
 * code 127. The parent can send one signal at a set time and kills the child with SIGKILL past the
 * timeout. The scratch directory and its files are removed when runTool returns.
 */
#include "run_tool.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tooltest {

namespace {

// Reads a whole file as raw bytes; it is called only after the child has ended, so both capture
// files are complete.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ToolRun runTool(const std::string& program, const std::vector<std::string>& arguments, const ToolOptions& options) {
    ScratchDirectory capture;
    const std::string outPath = capture.file("out");
    const std::string errPath = capture.file("err");

    // argv points into words, so words must not change or reallocate after this loop; the trailing
    // null ends the list for execve.
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // Everything the child needs is built before the fork: the child only
    // makes async-signal-safe calls, as other threads (a GL driver's) may
    // hold locks at the moment of the fork.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // Drops each inherited variable whose name (the text before '=') is a key of
        // options.environment, and the next loop adds back the keys that have a value. So DISPLAY
        // mapped to nullopt is removed, and LANG mapped to "C" replaces the inherited LANG.
        if (options.environment.count(variable.substr(0, variable.find('='))) == 0) {
            environment.push_back(variable);
        }
    }
    for (const auto& [name, value] : options.environment) {
        if (value) {
            environment.push_back(name + "=" + *value);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const char* directory = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
    // With a standardOutput file, outPath is never written, so run.out comes back empty.
    const std::string& stdoutPath = options.standardOutput.empty() ? outPath : options.standardOutput;

    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Exit code 127 marks a child that never reached execve.
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
            _exit(127);
        }
        // The child starts with standard input, output and error only, as
        // from a shell: a descriptor of the test's would count against its
        // open-file limit.
        close_range(3, ~0u, 0);
        // Done after the redirection, so the closed descriptor stays closed rather than being
        // pointed at a capture file.
        if (options.closedDescriptor >= 0) {
            close(options.closedDescriptor);
        }
        if (directory != nullptr && chdir(directory) != 0) {
            _exit(127);
        }
        for (const auto& [resource, value] : options.limits) {
            // The soft and hard limits are both set to the value, so the child cannot raise its
            // own limit back.
            const rlimit limit = {value, value};
            if (setrlimit(resource, &limit) != 0) {
                _exit(127);
            }
            if (resource == RLIMIT_FSIZE) {
                signal(SIGXFSZ, SIG_IGN);
            }
        }
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }

    ToolRun run;
    const auto started = std::chrono::steady_clock::now();
    // Starts true when no signal is asked for, so the loop never calls kill with 0.
    bool signalled = options.signalNumber == 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int status = 0;
    // Polls every 20 ms with WNOHANG, so the signal time and the deadline are checked while the
    // child runs.
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (!signalled &&
            std::chrono::steady_clock::now() >= started + std::chrono::milliseconds(options.signalAfterMs)) {
            kill(child, options.signalNumber);
            signalled = true;
        }
        // After SIGKILL, the blocking waitpid reaps the child, so status reports the kill.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            run.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // exited is false for a timed-out run even if its status shows a normal exit; exitCode stays
    // -1 without a normal exit, and signal stays 0 without a terminating signal.
    run.exited = WIFEXITED(status) && !run.timedOut;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

std::string describe(const ToolRun& run) {
    return "exit " + std::to_string(run.exitCode) + ", signal " + std::to_string(run.signal) +
           (run.timedOut ? ", timed out" : "") + "\nstdout:\n" + run.out + "\nstderr:\n" + run.err;
}

ScratchDirectory::ScratchDirectory() {
    // mkdtemp replaces the XXXXXX in place and creates the directory, so name holds the real path
    // afterwards.
    std::string name = (std::filesystem::temp_directory_path() / "vandreth-tooltest-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch directory");
    }
    path_ = name;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tooltest
