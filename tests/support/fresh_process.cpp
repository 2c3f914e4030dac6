// Forks a child per scenario; the parent turns the child's end into a test result.
#include "tests/support/fresh_process.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

namespace testsupport {
namespace {

// In the child, every assertion result is caught here (whatever reporter the
// parent had installed, EXPECT_NONFATAL_FAILURE's included) and printed, so
// that the child's verdict does not depend on the parent's bookkeeping.
::testing::TestPartResultArray* g_childResults = nullptr;
int g_reported = 0;

void captureChildResults() {
    using Reporter = ::testing::ScopedFakeTestPartResultReporter;
    g_childResults = new ::testing::TestPartResultArray();
    // Both live until the child ends. The one for this thread comes first
    // for assertions made here, even inside an EXPECT_NONFATAL_FAILURE.
    new Reporter(Reporter::INTERCEPT_ALL_THREADS, g_childResults);
    new Reporter(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, g_childResults);
}

// Prints the results not printed yet; true when any of all of them failed.
bool reportChildResults() {
    bool failed = false;
    for (int i = 0; i < g_childResults->size(); ++i) {
        const ::testing::TestPartResult& result = g_childResults->GetTestPartResult(i);
        if (result.failed()) failed = true;
        if (i < g_reported) continue;
        std::printf("%s:%d: %s (in the scenario's process)\n%s\n", result.file_name() ? result.file_name() : "?",
                    result.line_number(), result.failed() ? "Failure" : "Note", result.message());
    }
    g_reported = g_childResults->size();
    return failed;
}

// Runs body, turning an escaping exception into a failure.
void runGuarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the scenario threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "the scenario threw a non-standard exception";
    }
}

[[noreturn]] void leave(bool failed) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(failed ? 1 : 0);
}

// What the child checks once every static destructor has run.
const std::function<std::string()>* g_atProcessEnd = nullptr;
bool g_bodyFailed = false;

void afterStaticDestructors() {
    if (g_atProcessEnd == nullptr) return;
    std::string problem;
    try {
        problem = (*g_atProcessEnd)();
    } catch (const std::exception& e) {
        problem = std::string("the check at process end threw: ") + e.what();
    } catch (...) {
        problem = "the check at process end threw a non-standard exception";
    }
    if (!problem.empty()) std::printf("At process end (in the scenario's process): %s\n", problem.c_str());
    leave(g_bodyFailed || !problem.empty());
}

// Registered before any ordinary static object is constructed, so that it
// runs after all of their destructors.
__attribute__((constructor(101))) void registerProcessEndHook() { std::atexit(afterStaticDestructors); }

void waitForChild(pid_t child, const FreshProcessOptions& options) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (done < 0) {
            ADD_FAILURE() << "waiting for the scenario's process failed: " << std::strerror(errno);
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the scenario's process ran longer than " << options.timeoutSeconds << " s and was killed";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the scenario's process died from signal " << WTERMSIG(status) << " ("
                      << strsignal(WTERMSIG(status)) << ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 1) {
        ADD_FAILURE() << "the scenario failed (its failures are printed above)";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the scenario's process exited with status " << WEXITSTATUS(status);
    }
}

void run(const std::function<void()>& body, const std::function<std::string()>* atProcessEnd,
         const FreshProcessOptions& options) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed: " << std::strerror(errno);
        return;
    }
    if (child == 0) {
        captureChildResults();
        runGuarded(body);
        const bool failed = reportChildResults();
        if (atProcessEnd == nullptr) leave(failed);
        g_atProcessEnd = atProcessEnd;
        g_bodyFailed = failed;
        std::fflush(stdout);
        std::exit(failed ? 1 : 0);
    }
    waitForChild(child, options);
}

}  // namespace

void runInFreshProcess(const std::function<void()>& body, const FreshProcessOptions& options) {
    run(body, nullptr, options);
}

void runInFreshProcessWithExit(const std::function<void()>& body, const std::function<std::string()>& atProcessEnd,
                               const FreshProcessOptions& options) {
    run(body, &atProcessEnd, options);
}

}  // namespace testsupport
