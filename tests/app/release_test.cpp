// Main::release finds only null pointers once everything is released, or
// when nothing was ever created, and then does nothing at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_app.h"
#include "platform/recording/recording.h"
#include "tests/app/run_log.h"
#include "tests/support/fresh_process.h"

namespace {

// One starting state for the double release: name labels the instantiated test, and before drives
// the process into that state.
struct ReleaseCase {
    const char* name;
    std::function<void()> before;
};

// Lets gtest print a case by its name rather than as the raw bytes of the struct.
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class ReleaseAgain : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseAgain, IsHarmless) {
    const ReleaseCase& c = GetParam();
    // A fresh process gives each case zeroed globals, so no case inherits state from another.
    testsupport::runInFreshProcess([&c] {
        c.before();
        // Only system calls recorded after this mark are checked, so the work done by before does
        // not count.
        rec::mark("again");
        g_main.release();
        g_main.release();
        // Neither release may reach a system call; on failure the whole run log is printed.
        EXPECT_EQ(runlog::systemCallsAfterMark("again"), std::vector<std::string>{}) << runlog::everything();
        EXPECT_EQ(rec::leaks(), std::vector<std::string>{});
        EXPECT_EQ(rec::errors(), std::vector<std::string>{});
    });
}

INSTANTIATE_TEST_SUITE_P(After, ReleaseAgain,
                         ::testing::Values(ReleaseCase{"NothingCreated",
                                                       [] {
                                                       }},
                                           ReleaseCase{"NormalRun",
                                                       [] {
                                                           // A WM_CLOSE arrives after one empty peek, so
                                                           // WinMain makes a short normal run and shuts down.
                                                           rec::postAfterEmptyPeeks(1, WM_CLOSE);
                                                           testsupport::callWinMain();
                                                       }},
                                           ReleaseCase{"FailedStartUp",
                                                       [] {
                                                           // The next CreateTexture fails, so start-up takes
                                                           // its failure path before WinMain returns.
                                                           rec::failNext(rec::Op::CreateTexture);
                                                           testsupport::callWinMain();
                                                       }}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& param) { return param.param.name; });

}  // namespace
