// The fresh-process helper: each scenario gets untouched globals, and every
// way a scenario can go wrong fails the test that ran it.
#include "tests/support/fresh_process.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

// Incremented inside each scenario; the test expects every scenario to see its starting value of
// 0.
int g_counter = 0;

TEST(FreshProcess, EachScenarioStartsFromTheProgramsInitialGlobals) {
    for (int run = 0; run < 2; ++run) {
        // Both runs expect 0 and then increment, so the second run passing means the first run's
        // increment did not carry over.
        testsupport::runInFreshProcess([] {
            EXPECT_EQ(0, g_counter);
            ++g_counter;
        });
    }
    EXPECT_EQ(0, g_counter) << "the parent's globals are not touched";
}

TEST(FreshProcess, AFailedAssertionInTheScenarioFailsTheTest) {
    // The assertion in each body only leaves that lambda; the helper is expected to turn it into a
    // nonfatal failure in this test.
    EXPECT_NONFATAL_FAILURE(testsupport::runInFreshProcess([] { ADD_FAILURE() << "scripted failure"; }),
                            "the scenario failed");
    EXPECT_NONFATAL_FAILURE(testsupport::runInFreshProcess([] { ASSERT_EQ(1, 2); }), "the scenario failed");
}

TEST(FreshProcess, AnAbnormalEndFailsTheTest) {
    struct Case {
        const char* what;
        std::function<void()> body;
        const char* reported;
    };
    // Each entry pairs a way of ending abnormally with the text the helper's failure message must
    // contain.
    const Case cases[] = {
        {"abort", [] { std::abort(); }, "died from signal"},
        {"own exit status", [] { _exit(3); }, "exited with status 3"},
        {"exception", [] { throw std::runtime_error("scripted"); }, "the scenario failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NONFATAL_FAILURE(testsupport::runInFreshProcess(c.body), c.reported);
    }
}

TEST(FreshProcess, AScenarioPastItsTimeLimitIsKilled) {
    testsupport::FreshProcessOptions options;
    // One second against a 30-second sleep, so only the kill can end the scenario in time.
    options.timeoutSeconds = 1;
    EXPECT_NONFATAL_FAILURE(
        testsupport::runInFreshProcess([] { std::this_thread::sleep_for(std::chrono::seconds(30)); }, options),
        "was killed");
}

// Stands for the system's globals: destroyed at process exit.
struct ExitWitness {
    // Stays false outside a scenario, so the destructor changes nothing when the parent process
    // exits.
    bool armed = false;
    ~ExitWitness();
};
bool g_witnessDestroyed = false;
ExitWitness::~ExitWitness() {
    if (armed) g_witnessDestroyed = true;
}
ExitWitness g_witness;

TEST(FreshProcess, TheEndCheckRunsAfterTheStaticDestructors) {
    // The end check returns an empty string to pass or a message to fail; this one passes only if
    // static destructors have already run.
    testsupport::runInFreshProcessWithExit([] { g_witness.armed = true; },
                                           [] { return g_witnessDestroyed ? "" : "the witness is still alive"; });
    EXPECT_NONFATAL_FAILURE(testsupport::runInFreshProcessWithExit([] {}, [] { return "found at the end"; }),
                            "the scenario failed");
    EXPECT_NONFATAL_FAILURE(
        testsupport::runInFreshProcessWithExit([] { ADD_FAILURE() << "found in the body"; }, [] { return ""; }),
        "the scenario failed");
}

}  // namespace
