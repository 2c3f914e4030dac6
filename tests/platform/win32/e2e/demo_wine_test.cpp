// vandreth.exe end to end under Wine, as a Windows user runs it: the window,
// the picture, closing by Alt+F4 and by the close command, and the start-up
// failures with their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>

#include "tests/e2e/frame_analysis.h"
#include "tests/platform/win32/e2e/demo_process_win32.h"

namespace wine_e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long millisecondsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The test's name as a folder name ("Case/Param" names a nested folder).
std::string testName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// A picture the demo has drawn: not the single colour of a window nothing has
// drawn in yet.
bool drawn(const xprobe::Image& image) {
    if (image.rgb.empty()) {
        return false;
    }
    for (std::size_t i = 3; i < image.rgb.size(); ++i) {
        if (image.rgb[i] != image.rgb[i % 3]) {
            return true;
        }
    }
    return false;
}

struct Started {
    std::unique_ptr<DemoProcess> demo;
    HWND window = nullptr;
};

Started startAndWaitForTheWindow(const std::string& folder) {
    Started started;
    started.demo = std::make_unique<DemoProcess>(folder, DemoProcess::Options{});
    if (!started.demo->started()) {
        return started;
    }
    pollUntil(
        [&] {
            started.window = started.demo->mainWindow();
            return (started.window != nullptr && IsWindowVisible(started.window)) || !started.demo->running();
        },
        kHangLimit);
    return started;
}

xprobe::Image firstDrawnFrame(HWND window) {
    xprobe::Image image;
    pollUntil(
        [&] {
            image = captureClientArea(window);
            return drawn(image);
        },
        kHangLimit);
    return image;
}

void pressAltF4(HWND window) {
    SetForegroundWindow(window);
    INPUT keys[4] = {};
    const WORD order[4] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i];
        keys[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(order[i], MAPVK_VK_TO_VSC));
        keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, keys, sizeof(INPUT));
}

enum class CloseBy { AltF4, CloseCommand };

void PrintTo(CloseBy way, std::ostream* os) { *os << (way == CloseBy::AltF4 ? "AltF4" : "CloseCommand"); }

class DemoClose : public ::testing::TestWithParam<CloseBy> {};

// The window appears with its 640 x 480 client area, draws, and closing it
// ends the process with exit code 0.
TEST_P(DemoClose, WindowAppearsDrawsAndClosingEndsTheProcessWithZero) {
    const auto startTime = Clock::now();
    Started started = startAndWaitForTheWindow(testName());
    ASSERT_TRUE(started.demo->started());
    ASSERT_TRUE(started.window != nullptr && IsWindowVisible(started.window)) << "no visible window titled Vandreth";
    std::cout << "[ measured ] window visible " << millisecondsSince(startTime) << " ms after start\n";

    RECT client = {};
    GetClientRect(started.window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    ASSERT_TRUE(drawn(firstDrawnFrame(started.window)));
    std::cout << "[ measured ] first frame on the screen " << millisecondsSince(startTime) << " ms after start\n";

    const auto closeTime = Clock::now();
    if (GetParam() == CloseBy::AltF4) {
        pressAltF4(started.window);
    } else {
        PostMessageW(started.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    ASSERT_TRUE(started.demo->waitForExit(kHangLimit)) << "still running after the close";
    std::cout << "[ measured ] process ended " << millisecondsSince(closeTime) << " ms after the close\n";
    EXPECT_EQ(started.demo->exitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, DemoClose, ::testing::Values(CloseBy::AltF4, CloseBy::CloseCommand),
                         [](const ::testing::TestParamInfo<CloseBy>& param) {
                             return param.param == CloseBy::AltF4 ? "AltF4" : "CloseCommand";
                         });

// An early frame shows the box from inside, each sphere in its own colour
// where the camera puts it; as the lights spread, light falls on the walls.
TEST(DemoPicture, FramesShowTheBoxTheSpheresAndLitWalls) {
    Started started = startAndWaitForTheWindow(testName());
    ASSERT_TRUE(started.window != nullptr && IsWindowVisible(started.window));
    const xprobe::Image early = firstDrawnFrame(started.window);
    ASSERT_EQ(early.width, 640);
    ASSERT_EQ(early.height, 480);
    early.savePpm("wine_early_frame.ppm");
    for (const auto& corner : {early.at(2, 2), early.at(637, 2), early.at(2, 477), early.at(637, 477)}) {
        EXPECT_TRUE(e2e::isGrey(corner, 24)) << corner.r << "," << corner.g << "," << corner.b;
    }
    const e2e::FrameMatch match = e2e::matchFrame(early, 3000);
    std::cout << "[ measured ] early capture matches frame " << match.frame << "\n";
    ASSERT_GT(match.frame, 0) << "no frame places the spheres";
    for (int s = 0; s < e2e::kSphereCount; ++s) {
        EXPECT_GE(e2e::sphereColourShare(early, match.frame, s), 0.6f) << "sphere " << s;
    }

    xprobe::Image later;
    int lit = 0;
    const bool wallsLit = pollUntil(
        [&] {
            later = captureClientArea(started.window);
            if (!drawn(later)) {
                return false;
            }
            lit = e2e::litWallPixels(later, e2e::matchFrame(later, 6000).frame);
            return lit >= 40 || !started.demo->running();
        },
        kHangLimit);
    later.savePpm("wine_later_frame.ppm");
    EXPECT_TRUE(wallsLit && lit >= 40) << lit << " lit wall pixels";
    EXPECT_LT(e2e::litWallPixels(early, match.frame), lit);

    PostMessageW(started.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(started.demo->waitForExit(kHangLimit));
    EXPECT_EQ(started.demo->exitCode(), 0u);
}

struct ExpectedBox {
    std::wstring caption;
    std::wstring text;  // the start of it
};

struct FailureCase {
    const char* name;
    DemoProcess::Options options;
    std::vector<ExpectedBox> boxes;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DemoStartupFailure : public ::testing::TestWithParam<FailureCase> {};

// The boxes come one at a time, in order, with the system's texts as UTF-16
// and drawn in Japanese glyphs; the window never shows; the exit code is 0.
TEST_P(DemoStartupFailure, BoxesComeInOrderAndTheWindowStaysHidden) {
    const FailureCase& c = GetParam();
    DemoProcess demo(testName(), c.options);
    ASSERT_TRUE(demo.started());
    bool windowEverShown = false;
    auto watchWindow = [&] {
        HWND window = demo.mainWindow();
        windowEverShown = windowEverShown || (window != nullptr && IsWindowVisible(window));
    };

    for (const ExpectedBox& expected : c.boxes) {
        std::vector<HWND> boxes;
        ASSERT_TRUE(pollUntil(
            [&] {
                watchWindow();
                boxes = demo.shownBoxes();
                return !boxes.empty() || !demo.running();
            },
            kHangLimit));
        ASSERT_EQ(boxes.size(), 1u) << "boxes come one at a time";
        HWND box = boxes.front();
        const std::wstring text = boxText(box);
        EXPECT_EQ(boxCaption(box), expected.caption);
        EXPECT_EQ(text.substr(0, expected.text.size()), expected.text);
        EXPECT_TRUE(boxFontHasGlyphsFor(expected.caption + text)) << "the box's font has no Japanese glyphs";
        // A box is on the screen a moment before its text is drawn.
        EXPECT_TRUE(pollUntil([&] { return inkPixelsOfBoxText(box) > 0; }, kHangLimit)) << "the box drew no text";
        // Answered as a person does, with Return.
        PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_TRUE(pollUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kHangLimit));
    }
    EXPECT_TRUE(demo.waitForExit(kHangLimit));
    watchWindow();
    EXPECT_FALSE(windowEverShown);
    EXPECT_EQ(demo.exitCode(), 0u);
}

const std::wstring kRenderInit = L"Render\u521D\u671F\u5316\u30A8\u30E9\u30FC";  // Render初期化エラー

INSTANTIATE_TEST_SUITE_P(Causes, DemoStartupFailure,
                         ::testing::Values(
                             // シェーダーコンパイルエラー, then the start-up's own box.
                             FailureCase{
                                 "NoEffect",
                                 {false, false},
                                 {{L"\u30B7\u30A7\u30FC\u30C0\u30FC\u30B3\u30F3\u30D1\u30A4\u30EB\u30A8\u30E9\u30FC",
                                   L"shader.bin: cannot open the file"},
                                  {L"Error", kRenderInit}}},
                             // エラー: Direct3Dデバイスを初期化できませんでした.
                             FailureCase{"DeviceFailure",
                                         {true, true},
                                         {{L"\u30A8\u30E9\u30FC",
                                           L"Direct3D\u30C7\u30D0\u30A4\u30B9\u3092\u521D\u671F\u5316\u3067\u304D"
                                           L"\u307E\u305B\u3093\u3067\u3057\u305F."},
                                          {L"Error", kRenderInit}}}),
                         [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

}  // namespace
}  // namespace wine_e2e
