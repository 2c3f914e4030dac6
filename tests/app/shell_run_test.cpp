// Whole runs through WinMain that start successfully: the call sequence from
// the class's registration to its unregistration, the loop's one-message-or-
// one-frame iterations, the ways the window closes, and the window's position.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_app.h"
#include "gfx/render.h"
#include "platform/recording/recording.h"
#include "tests/app/light_field_state.h"
#include "tests/app/nothing_held.h"
#include "tests/app/run_log.h"
#include "tests/app/startup_calls.h"
#include "tests/support/fresh_process.h"

namespace {

using calls::concat;

// The marker set just after WinMain returns; problemsAtProcessEnd reports any system call logged
// after it, which can only come from static destructors.
constexpr const char* kReturned = "WinMain returned";

// Start-up up to the shown window, before any frame: the window is shown only after the
// declaration and the float buffer exist.
std::vector<std::string> startedAndShown() {
    return concat({calls::windowCreated(),
                   calls::renderStarted(),
                   {calls::kCreateDeclaration, calls::kCreateFloatBuffer, calls::kShow, calls::kUpdate}});
}

// The close box: WM_CLOSE, whose default processing destroys the window, whose
// WM_DESTROY posts the quit; the next look finds WM_QUIT and shutdown follows.
std::vector<std::string> closedAndShutDown() {
    return concat({calls::messageHandled("{window#1, WM_CLOSE, 0, 0}", "window#1, WM_CLOSE, 0, 0"),
                   {calls::kPostQuit, calls::kPeek, calls::kGet},
                   calls::everythingReleased(),
                   {calls::kUnregister}});
}

// Searches the raw log, platform-made calls included, from the start, so the earliest call of that
// name wins. It returns nullptr when there is none, which each caller ASSERTs against before
// dereferencing.
const rec::Call* firstCall(const std::string& name) {
    for (const rec::Call& call : rec::log()) {
        if (call.name == name) return &call;
    }
    return nullptr;
}

// Checked once every static destructor has run: Render's destructor found
// nothing left, and nothing leaked.
std::string nothingLeftAtExit() { return runlog::problemsAtProcessEnd(kReturned); }

// The parameter is the number of frames drawn before the close box is pressed.
class NormalRun : public ::testing::TestWithParam<unsigned> {};

TEST_P(NormalRun, StartsHiddenDrawsOneFramePerEmptyQueueAndShutsDownCleanly) {
    const unsigned frames = GetParam();
    testsupport::runInFreshProcessWithExit(
        [frames] {
            // The WM_CLOSE arrives only after `frames` peeks have found the queue empty, and each
            // empty peek draws one frame. With 0 the close is already there at the first look.
            rec::postAfterEmptyPeeks(frames, WM_CLOSE);
            const int exitCode = testsupport::callWinMain();
            rec::mark(kReturned);

            EXPECT_EQ(exitCode, 0);
            std::vector<std::string> expected = startedAndShown();
            // Each frame adds {kPeek, FRAME, kPresent}: with 3 frames, nine lines lie between
            // kUpdate and the WM_CLOSE handling.
            for (unsigned i = 0; i < frames; ++i)
                expected = concat({expected, calls::frameDrawn()});
            expected = concat({expected, closedAndShutDown()});
            const std::vector<std::string> made = runlog::systemCalls();
            EXPECT_TRUE(made == expected) << runlog::difference(made, expected);

            // The qualified line prints the procedure only as "proc", so the recorded pointer is
            // checked against WndProc itself.
            const rec::Call* registration = firstCall("RegisterClassExA");
            ASSERT_NE(registration, nullptr);
            EXPECT_EQ(registration->pointer, reinterpret_cast<const void*>(&WndProc));

            EXPECT_TRUE(rec::messageBoxes().empty());
            ASSERT_EQ(rec::windows().size(), 1u);
            EXPECT_TRUE(rec::windows()[0].everShown);
            EXPECT_TRUE(rec::windows()[0].destroyed);
            // The handle stays in g_main after the window is destroyed and equals the one the
            // platform handed out.
            EXPECT_EQ(g_main.hwnd, rec::windows()[0].handle);
            EXPECT_FALSE(rec::classRegistered("sampleClass"));
            EXPECT_TRUE(lightstate::generated());

            apptest::expectNothingHeld();
        },
        nothingLeftAtExit);
}

INSTANTIATE_TEST_SUITE_P(FramesBeforeClose, NormalRun, ::testing::Values(0u, 1u, 3u),
                         [](const ::testing::TestParamInfo<unsigned>& param) {
                             return "ClosedAfter" + std::to_string(param.param) + "Frames";
                         });

// A device that fails to come up once: the very same call, with the same
// record, is made again, and start-up goes on without a box.
class DeviceRetry : public ::testing::TestWithParam<HRESULT> {};

// Only the first CreateDevice fails, with the parameter as its result; the second succeeds.
TEST_P(DeviceRetry, SecondAttemptSucceedsWithoutABox) {
    const HRESULT firstResult = GetParam();
    testsupport::runInFreshProcessWithExit(
        [firstResult] {
            rec::failNext(rec::Op::CreateDevice, 1, firstResult);
            rec::postAfterEmptyPeeks(1, WM_CLOSE);
            const int exitCode = testsupport::callWinMain();
            rec::mark(kReturned);

            EXPECT_EQ(exitCode, 0);
            // The same as startedAndShown, except that kCreateDevice appears twice and no box sits
            // between the two attempts.
            std::vector<std::string> expected =
                concat({calls::windowCreated(),
                        {calls::kCreateD3D, calls::kCreateDevice, calls::kCreateDevice, calls::kCullNone,
                         calls::kLightingOff, calls::kDepthOn, calls::kLoadEffect, calls::kCreateDeclaration,
                         calls::kCreateFloatBuffer, calls::kShow, calls::kUpdate},
                        calls::frameDrawn(),
                        closedAndShutDown()});
            const std::vector<std::string> made = runlog::systemCalls();
            EXPECT_TRUE(made == expected) << runlog::difference(made, expected);

            // The raw log is filtered, not the folded lines, because pointer and bytes are
            // compared and those exist only on rec::Call.
            const std::vector<rec::Call> attempts =
                rec::select(rec::log(), [](const rec::Call& call) { return call.name == "CreateDevice"; });
            ASSERT_EQ(attempts.size(), 2u);
            EXPECT_EQ(attempts[0].pointer, attempts[1].pointer) << "the same record both times";
            EXPECT_EQ(attempts[0].bytes, attempts[1].bytes) << "not filled again in between";
            EXPECT_TRUE(rec::messageBoxes().empty());
            EXPECT_TRUE(rec::windows()[0].everShown);
        },
        nothingLeftAtExit);
}

// A positive result is a failure as much as a negative one.
INSTANTIATE_TEST_SUITE_P(FirstResult, DeviceRetry, ::testing::Values(E_FAIL, D3DERR_NOTAVAILABLE, HRESULT{1}),
                         [](const ::testing::TestParamInfo<HRESULT>& param) {
                             // Test names come from the result: the two named codes by name,
                             // anything else as "Positive" plus its decimal value, for example
                             // "Positive1".
                             switch (param.param) {
                             case E_FAIL:
                                 return std::string("E_FAIL");
                             case D3DERR_NOTAVAILABLE:
                                 return std::string("D3DERR_NOTAVAILABLE");
                             default:
                                 return "Positive" + std::to_string(param.param);
                             }
                         });

// A message posted to the window that must end the loop; its wParam and lParam are passed through
// as given.
struct CloseCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class WindowClosed : public ::testing::TestWithParam<CloseCase> {};

TEST_P(WindowClosed, EndsTheLoopReleasesAndReturnsZero) {
    const CloseCase closeCase = GetParam();
    testsupport::runInFreshProcessWithExit(
        [closeCase] {
            // Posted after two empty peeks, so exactly two frames come before it, which the FRAME
            // count below checks.
            rec::postAfterEmptyPeeks(2, closeCase.message, closeCase.wParam, closeCase.lParam);
            const int exitCode = testsupport::callWinMain();
            rec::mark(kReturned);

            EXPECT_EQ(exitCode, 0);
            const std::vector<std::string> all = runlog::systemCalls();
            // How the closing message is handled differs from case to case, so only the common
            // ending from PostQuitMessage onward is compared.
            const std::vector<std::string> ending = concat(
                {{calls::kPostQuit, calls::kPeek, calls::kGet}, calls::everythingReleased(), {calls::kUnregister}});
            // Guarantees that the iterator subtraction below stays inside `all`. The cast to long
            // matches the iterator's signed difference type.
            ASSERT_GE(all.size(), ending.size());
            EXPECT_EQ(std::vector<std::string>(all.end() - static_cast<long>(ending.size()), all.end()), ending)
                << runlog::everything();
            EXPECT_EQ(std::count(all.begin(), all.end(), std::string(runlog::kFrame)), 2);
            EXPECT_TRUE(rec::windows()[0].destroyed);
        },
        nothingLeftAtExit);
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowClosed,
                         ::testing::Values(CloseCase{"CloseBox", WM_CLOSE, 0, 0},
                                           // F4 with Alt held: bit 29 of lParam.
                                           CloseCase{"AltF4", WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29}),
                         [](const ::testing::TestParamInfo<CloseCase>& param) { return param.param.name; });

// Messages that arrive together are all handled, one per iteration, before
// the next frame; no key or mouse message ends the program.
TEST(MessageLoop, BurstIsHandledOneMessagePerIterationBeforeTheNextFrame) {
    testsupport::runInFreshProcessWithExit(
        [] {
            // The test checks that this key, like the others, does not end the program.
            const UINT kEscape = 0x1B;
            // The expected lines print this lParam in decimal: 0x00100020 is 1048608.
            rec::postAfterEmptyPeeks(1, WM_MOUSEMOVE, 0, 0x00100020);
            rec::postAfterEmptyPeeks(1, WM_KEYDOWN, kEscape);
            rec::postAfterEmptyPeeks(1, WM_KEYDOWN, 'A');  // translated into a WM_CHAR, handled before the frame too
            // The three messages above all join the queue after the first empty peek and are
            // handled in posting order. The close comes only after the second empty peek, so it
            // follows the second frame.
            rec::postAfterEmptyPeeks(2, WM_CLOSE);
            const int exitCode = testsupport::callWinMain();
            rec::mark(kReturned);

            EXPECT_EQ(exitCode, 0);
            const std::vector<std::string> expected = concat({
                startedAndShown(),
                calls::frameDrawn(),
                calls::messageHandled("{window#1, WM_MOUSEMOVE, 0, 1048608}", "window#1, WM_MOUSEMOVE, 0, 1048608"),
                calls::messageHandled("{window#1, WM_KEYDOWN, 27, 0}", "window#1, WM_KEYDOWN, 27, 0"),
                calls::messageHandled("{window#1, WM_KEYDOWN, 65, 0}", "window#1, WM_KEYDOWN, 65, 0"),
                calls::messageHandled("{window#1, WM_CHAR, 97, 0}", "window#1, WM_CHAR, 97, 0"),
                calls::frameDrawn(),
                closedAndShutDown(),
            });
            const std::vector<std::string> made = runlog::systemCalls();
            EXPECT_TRUE(made == expected) << runlog::difference(made, expected);
        },
        nothingLeftAtExit);
}

// The screen size, the frame margins the platform adds when adjusting the window's rectangle, and
// the expected position and size.
struct PositionCase {
    const char* name;
    int screenWidth, screenHeight;
    LONG frameLeft, frameTop, frameRight, frameBottom;
    int x, y, width, height;
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class WindowPosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(WindowPosition, CentresTheFramedWindowTruncatingTowardZero) {
    const PositionCase c = GetParam();
    testsupport::runInFreshProcess([c] {
        rec::setScreenSize(c.screenWidth, c.screenHeight);
        rec::setWindowFrame(c.frameLeft, c.frameTop, c.frameRight, c.frameBottom);
        // A count of 0 closes the window at the first look, so no frame is drawn; only the
        // creation is checked, and the end-of-process check is left out.
        rec::postAfterEmptyPeeks(0, WM_CLOSE);
        EXPECT_EQ(testsupport::callWinMain(), 0);

        const std::string expected = "CreateWindowExA(0x0, \"sampleClass\", \"Vandreth\", 0xCF0000, " +
                                     std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.width) +
                                     ", " + std::to_string(c.height) + ", NULL, NULL, module#1, NULL)";
        const rec::Call* creation = firstCall("CreateWindowExA");
        ASSERT_NE(creation, nullptr);
        EXPECT_EQ(creation->text(), expected);
        ASSERT_EQ(rec::windows().size(), 1u);
        EXPECT_EQ(rec::windows()[0].x, c.x);
        EXPECT_EQ(rec::windows()[0].y, c.y);
    });
}

// The size is 640 + left + right by 480 + top + bottom, and the position is half of screen minus
// size. FullHd: 656 x 519 at (1920 - 656) / 2 = 632 and (1080 - 519) / 2 = 280.
INSTANTIATE_TEST_SUITE_P(Screens, WindowPosition,
                         ::testing::Values(
                             // The height difference, 561, is odd: its half pixel is lost.
                             PositionCase{"FullHd", 1920, 1080, 8, 31, 8, 8, 632, 280, 656, 519},
                             PositionCase{"OddWidthDifference", 1921, 1081, 8, 31, 8, 8, 632, 281, 656, 519},
                             PositionCase{"ExactFit", 656, 519, 8, 31, 8, 8, 0, 0, 656, 519},
                             // -1 / 2 is 0, not -1: truncation toward zero, not a floor.
                             PositionCase{"OnePixelShort", 655, 518, 8, 31, 8, 8, 0, 0, 656, 519},
                             // -7 / 2 is -3 and -19 / 2 is -9.
                             PositionCase{"SmallerScreen", 649, 500, 8, 31, 8, 8, -3, -9, 656, 519},
                             PositionCase{"MuchSmallerScreen", 320, 200, 8, 31, 8, 8, -168, -159, 656, 519},
                             // The size is right - left and bottom - top of the adjusted rectangle.
                             PositionCase{"UnevenFrame", 1920, 1080, 3, 20, 5, 7, 636, 286, 648, 507}),
                         [](const ::testing::TestParamInfo<PositionCase>& param) { return param.param.name; });

}  // namespace
