// The demo binary end to end on a private X display: the window, the picture,
// closing, start-up failures with their boxes, and no display at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "tests/e2e/demo_process.h"
#include "tests/e2e/demo_watch.h"
#include "tests/e2e/frame_analysis.h"
#include "tests/e2e/x11_probe.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kBinary = VANDRETH_BINARY;
const std::string kEffect = VANDRETH_EFFECT_FILE;
const std::string kTitle = "Vandreth";

long millisecondsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(probe_.connected()) << "no X display"; }

    // Starts the demo in a folder of its own, holding the effect or not.
    std::unique_ptr<DemoProcess> start(bool withEffect, bool withDisplay = true) {
        const std::string folder = makeFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (withEffect) {
            copyFile(kEffect, folder + "/shader.bin");
        }
        DemoProcess::Options options;
        options.workingDirectory = folder;
        options.withDisplay = withDisplay;
        options.frameCounter = VANDRETH_FRAME_COUNTER;
        auto demo = std::make_unique<DemoProcess>(kBinary, options);
        EXPECT_TRUE(demo->started());
        return demo;
    }

    xprobe::XWindow waitForVisibleWindow(DemoProcess& demo, std::chrono::milliseconds limit) {
        return waitForDemoWindow(probe_, demo, limit);
    }

    xprobe::Image firstDrawnFrame(xprobe::XWindow window) { return waitForDrawnFrame(probe_, window, kHangLimit); }

    xprobe::Probe probe_;
};

enum class CloseBy { AltF4, CloseBox };

const char* nameOf(CloseBy way) { return way == CloseBy::AltF4 ? "AltF4" : "CloseBox"; }

void PrintTo(CloseBy way, std::ostream* os) { *os << nameOf(way); }

class DemoCloseTest : public DemoTest, public ::testing::WithParamInterface<CloseBy> {};

// The window appears, with its 640 x 480 client area centred on the display,
// and closing it, by Alt+F4 or by the close box, ends the process with 0.
TEST_P(DemoCloseTest, WindowAppearsAndClosingEndsTheProcessWithZero) {
    const auto startTime = Clock::now();
    auto demo = start(true);
    const xprobe::XWindow window = waitForVisibleWindow(*demo, kHangLimit);
    ASSERT_NE(window, 0u) << "no visible window titled Vandreth; stderr: " << demo->standardError();
    std::cout << "[ measured ] window visible " << millisecondsSince(startTime) << " ms after start\n";

    const xprobe::WindowState state = probe_.state(window);
    EXPECT_EQ(state.width, 640);
    EXPECT_EQ(state.height, 480);
    EXPECT_EQ(state.x, (1280 - 640) / 2);
    // Centred as a framed window: the caption pushes the client area down.
    EXPECT_GE(state.y, (1024 - 480) / 2);
    EXPECT_LE(state.y, (1024 - 480) / 2 + 32);
    EXPECT_FALSE(firstDrawnFrame(window).rgb.empty());

    const auto closeTime = Clock::now();
    if (GetParam() == CloseBy::AltF4) {
        probe_.sendKey(window, "F4", true);
    } else {
        probe_.sendCloseRequest(window);
    }
    ASSERT_TRUE(demo->waitForExit(kHangLimit)) << "still running after the close";
    std::cout << "[ measured ] process ended " << millisecondsSince(closeTime) << " ms after the close\n";
    EXPECT_EQ(demo->exitCode(), 0);
    EXPECT_EQ(demo->standardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, DemoCloseTest, ::testing::Values(CloseBy::AltF4, CloseBy::CloseBox),
                         [](const ::testing::TestParamInfo<CloseBy>& param) { return nameOf(param.param); });

// An early frame shows the box from inside, filling the window, and each
// sphere in its own colour where the camera and the rotation put it; as the
// lights spread, coloured light falls on the walls.
TEST_F(DemoTest, FramesShowTheBoxTheSpheresAndLitWalls) {
    auto demo = start(true);
    const xprobe::XWindow window = waitForVisibleWindow(*demo, kHangLimit);
    ASSERT_NE(window, 0u) << demo->standardError();
    const auto shownTime = Clock::now();

    const xprobe::Image early = firstDrawnFrame(window);
    ASSERT_FALSE(early.rgb.empty());
    early.savePpm("early_frame.ppm");

    // Walls everywhere at the edges: grey, and lighter than nothing at all.
    for (const auto& corner : {early.at(2, 2), early.at(637, 2), early.at(2, 477), early.at(637, 477)}) {
        EXPECT_TRUE(isGrey(corner, 24)) << corner.r << "," << corner.g << "," << corner.b;
    }

    const FrameMatch match = matchFrame(early, 3000);
    std::cout << "[ measured ] early capture matches frame " << match.frame << " (weakest sphere share "
              << match.weakestShare << ") " << millisecondsSince(shownTime) << " ms after the window showed\n";
    ASSERT_GT(match.frame, 0) << "no frame places the spheres";
    EXPECT_LT(match.frame, 1000) << "not an early frame";
    for (int s = 0; s < kSphereCount; ++s) {
        const ScreenDisc disc = sphereDiscsOnFrame(match.frame)[s];
        EXPECT_GT(disc.x, 0.0f);
        EXPECT_LT(disc.x, 640.0f);
        EXPECT_GT(disc.y, 0.0f);
        EXPECT_LT(disc.y, 480.0f);
        EXPECT_GE(sphereColourShare(early, match.frame, s), 0.6f) << "sphere " << s;
    }

    xprobe::Image later;
    int lit = 0;
    int laterFrame = 0;
    // However slowly this machine draws: only a demo that stops drawing fails.
    const bool wallsLit = waitWhileDrawing(*demo, [&] {
        later = probe_.capture(window);
        if (later.rgb.empty()) {
            return false;
        }
        laterFrame = matchFrame(later, 6000).frame;
        lit = litWallPixels(later, laterFrame);
        return lit >= 40;
    });
    later.savePpm("later_frame.ppm");
    std::cout << "[ measured ] lit wall pixels " << lit << " on a frame near " << laterFrame << ", "
              << millisecondsSince(shownTime) << " ms after the window showed\n";
    EXPECT_TRUE(wallsLit);
    EXPECT_LT(litWallPixels(early, match.frame), lit);

    probe_.sendCloseRequest(window);
    ASSERT_TRUE(demo->waitForExit(kHangLimit));
    EXPECT_EQ(demo->exitCode(), 0);
}

// Without "shader.bin" the effect cannot load: its box comes first, then the
// start-up box; the window is never shown and the process ends with 0.
TEST_F(DemoTest, WithoutTheEffectBoxesComeInOrderAndTheWindowStaysHidden) {
    auto demo = start(false);
    const std::string expectedTitles[] = {u8"シェーダーコンパイルエラー", u8"Error"};
    bool windowEverShown = false;
    auto windowShown = [&] {
        for (xprobe::XWindow window : probe_.windowsTitled(kTitle)) {
            windowEverShown =
                windowEverShown || (probe_.processId(window) == demo->pid() && probe_.state(window).viewable);
        }
        return windowEverShown;
    };

    for (const std::string& title : expectedTitles) {
        xprobe::XWindow box = 0;
        const bool found = xprobe::pollUntil(
            [&] {
                windowShown();
                for (xprobe::XWindow candidate : probe_.windowsTitled(title)) {
                    if (probe_.state(candidate).viewable) {
                        box = candidate;
                        return true;
                    }
                }
                return !demo->running();
            },
            kHangLimit);
        ASSERT_TRUE(found && box != 0) << "no box titled " << title << "; stderr: " << demo->standardError();
        // No other box is up meanwhile: they come one at a time.
        for (const std::string& other : expectedTitles) {
            if (other != title) {
                for (xprobe::XWindow candidate : probe_.windowsTitled(other)) {
                    EXPECT_FALSE(probe_.state(candidate).viewable) << other << " shown together with " << title;
                }
            }
        }
        probe_.sendKey(box, "Return");
        // The box goes away before anything else happens. Its window id may
        // be the next box's too (a new connection can reuse its ids), so the
        // box is told by its title.
        EXPECT_TRUE(xprobe::pollUntil(
            [&] {
                for (xprobe::XWindow candidate : probe_.windowsTitled(title)) {
                    if (probe_.state(candidate).viewable) {
                        return false;
                    }
                }
                return true;
            },
            kHangLimit));
    }

    EXPECT_TRUE(demo->waitForExit(kHangLimit));
    windowShown();
    EXPECT_FALSE(windowEverShown);
    EXPECT_EQ(demo->exitCode(), 0);
    EXPECT_EQ(demo->standardError(), "");
}

// Nobody reads standard error any more: writing the box's text there fails,
// and the process still ends with 0 (not by SIGPIPE).
TEST_F(DemoTest, WithoutADisplayAndNobodyReadingStandardErrorTheExitCodeIsStillZero) {
    DemoProcess::Options options;
    options.workingDirectory = makeFolder("NobodyReadingStandardError");
    options.withDisplay = false;
    options.standardErrorUnread = true;
    DemoProcess demo(kBinary, options);
    ASSERT_TRUE(demo.waitForExit(kHangLimit));
    EXPECT_EQ(demo.termSignal(), 0);
    EXPECT_EQ(demo.exitCode(), 0);
}

// With no display the failure's text goes to standard error and the process
// ends with 0 at once.
TEST_F(DemoTest, WithoutADisplayTheTextGoesToStandardError) {
    auto demo = start(true, false);
    ASSERT_TRUE(demo->waitForExit(kHangLimit));
    EXPECT_EQ(demo->exitCode(), 0);
    EXPECT_EQ(demo->standardError(), u8"Vandreth: Error: ウィンドウの作成に失敗.\n");
}

}  // namespace
}  // namespace e2e
