// The demo binary ended from outside: the X display going away, SIGINT and
// SIGTERM, SIGKILL; each while it draws and while a start-up box is up (no
// shader.bin). Every way ends the process with exit code 0, without a core
// dump, promptly, and leaves no box on the screen. Also where its boxes go.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include "tests/e2e/demo_process.h"
#include "tests/e2e/demo_watch.h"
#include "tests/e2e/x11_probe.h"
#include "tests/e2e/x_server.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kBinary = VANDRETH_BINARY;
const std::string kEffect = VANDRETH_EFFECT_FILE;

constexpr char kDisplayLost[] = "Vandreth: the connection to the X display was lost; ending\n";
// What the start-up failure's boxes say, when they go to standard error.
constexpr char kBoxesAsText[] =
    u8"Vandreth: シェーダーコンパイルエラー: shader.bin: cannot open the file: No such file or directory\n"
    u8"Vandreth: Error: Render初期化エラー\n";

enum class Moment { Drawing, BoxUp };

std::string nameOf(Moment moment) { return moment == Moment::Drawing ? "WhileDrawing" : "WhileABoxIsUp"; }

// Starts the demo on a display and waits for the moment: a drawn frame, or
// the first start-up box (there is no shader.bin then).
std::unique_ptr<DemoProcess> startAndReach(Moment moment, const xprobe::Probe& probe, const std::string& display) {
    const std::string folder = makeFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    if (moment == Moment::Drawing) {
        copyFile(kEffect, folder + "/shader.bin");
    }
    DemoProcess::Options options;
    options.workingDirectory = folder;
    options.display = display;
    auto demo = std::make_unique<DemoProcess>(kBinary, options);
    EXPECT_TRUE(demo->started());
    if (moment == Moment::Drawing) {
        const xprobe::XWindow window = waitForDemoWindow(probe, *demo, kHangLimit);
        EXPECT_NE(window, 0u) << "no window; stderr: " << demo->standardError();
        EXPECT_FALSE(waitForDrawnFrame(probe, window, kHangLimit).rgb.empty()) << "nothing drawn";
    } else {
        EXPECT_NE(waitForDemoBox(probe, *demo, kHangLimit), 0u) << "no box; stderr: " << demo->standardError();
    }
    return demo;
}

void expectCleanEnd(DemoProcess& demo) {
    ASSERT_TRUE(demo.waitForExit(kHangLimit)) << "still running";
    EXPECT_EQ(demo.termSignal(), 0) << "ended by signal " << demo.termSignal();
    EXPECT_EQ(demo.exitCode(), 0);
}

class DisplayLoss : public ::testing::TestWithParam<Moment> {};

// Xlib's own reaction would be exit(1) and, with a box up, an abort in the
// GL loader called from a static destructor; instead: one line, exit 0.
TEST_P(DisplayLoss, EndsWithOneLineAndExitCodeZero) {
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    std::unique_ptr<DemoProcess> demo;
    {
        const xprobe::Probe probe(server.display());
        ASSERT_TRUE(probe.connected());
        demo = startAndReach(GetParam(), probe, server.display());
    }
    ASSERT_FALSE(::testing::Test::HasFailure());
    server.kill();
    expectCleanEnd(*demo);
    EXPECT_EQ(demo->standardError(), kDisplayLost);
}

INSTANTIATE_TEST_SUITE_P(Moments, DisplayLoss, ::testing::Values(Moment::Drawing, Moment::BoxUp),
                         [](const ::testing::TestParamInfo<Moment>& param) { return nameOf(param.param); });

struct SignalCase {
    const char* name;
    int signal;
    Moment moment;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class Signal : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override { ASSERT_TRUE(probe_.connected()) << "no X display"; }
    xprobe::Probe probe_;
};

// SIGINT and SIGTERM end the demo as closing its window would; while a box
// is up they close it (its text goes to standard error, and so does that of
// the box that would have followed).
TEST_P(Signal, EndsTheDemoPromptlyWithExitCodeZero) {
    const SignalCase& c = GetParam();
    auto demo = startAndReach(c.moment, probe_, "");
    ASSERT_FALSE(HasFailure());
    const auto sent = std::chrono::steady_clock::now();
    demo->signal(c.signal);
    expectCleanEnd(*demo);
    std::cout << "[ measured ] ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count()
              << " ms after the signal\n";
    EXPECT_EQ(demo->standardError(), c.moment == Moment::BoxUp ? kBoxesAsText : "");
    EXPECT_TRUE(probe_.dialogsOf(demo->pid()).empty()) << "a box outlived the demo";
}

INSTANTIATE_TEST_SUITE_P(Signals, Signal,
                         ::testing::Values(SignalCase{"InterruptWhileDrawing", SIGINT, Moment::Drawing},
                                           SignalCase{"TerminateWhileDrawing", SIGTERM, Moment::Drawing},
                                           SignalCase{"InterruptWhileABoxIsUp", SIGINT, Moment::BoxUp},
                                           SignalCase{"TerminateWhileABoxIsUp", SIGTERM, Moment::BoxUp}),
                         [](const ::testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

class Boxes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(probe_.connected()) << "no X display"; }
    xprobe::Probe probe_;
};

// The box is the process's own window: killing the process takes it away.
TEST_F(Boxes, NoBoxOutlivesAKilledDemo) {
    auto demo = startAndReach(Moment::BoxUp, probe_, "");
    ASSERT_FALSE(HasFailure());
    demo->signal(SIGKILL);
    ASSERT_TRUE(demo->waitForExit(kHangLimit));
    EXPECT_TRUE(xprobe::pollUntil([&] { return probe_.dialogsOf(demo->pid()).empty(); }, kHangLimit))
        << "a box outlived the demo";
}

// The start-up box is owned by the hidden window, which the demo centres on
// the screen: the box is centred on it, on top of it (transient for it).
TEST_F(Boxes, StartUpBoxIsCentredOnTheHiddenWindow) {
    auto demo = startAndReach(Moment::BoxUp, probe_, "");
    ASSERT_FALSE(HasFailure());
    const xprobe::XWindow box = probe_.dialogsOf(demo->pid()).front();
    const xprobe::WindowState place = probe_.state(box);
    EXPECT_EQ(probe_.title(box), u8"シェーダーコンパイルエラー");
    // The window's frame is 656 x 519 at (312, 252) on this 1280 x 1024 screen.
    EXPECT_LE(std::abs(place.x + place.width / 2.0 - (312 + 656 / 2.0)), 1.0) << place.x << " " << place.width;
    EXPECT_LE(std::abs(place.y + place.height / 2.0 - (252 + 519 / 2.0)), 1.0) << place.y << " " << place.height;
    const xprobe::XWindow owner = probe_.transientFor(box);
    EXPECT_EQ(probe_.title(owner), "Vandreth");
    EXPECT_EQ(probe_.processId(owner), demo->pid());
    EXPECT_FALSE(probe_.state(owner).viewable);
    demo->signal(SIGTERM);
    expectCleanEnd(*demo);
}

}  // namespace
}  // namespace e2e
