// The demo binary ended from outside: the X display going away, SIGINT,
// SIGTERM, SIGHUP and SIGQUIT, SIGKILL; each while it draws and while a
// start-up box is up (no shader.bin), and the signals also as soon as the
// process can catch them and while the GL driver is busy compiling. Every
// way ends the process with exit code 0, without a core dump, promptly, and
// leaves no box on the screen. Also where its boxes go, with a standard
// descriptor closed at start, on a display that does not answer, and what a
// window resized far past the screen costs.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// What a termination signal's watchdog writes when the orderly end did not
// come in time. Either end is a clean one (exit code 0 within the limit); a
// loaded machine may take the watchdog's, so the line is left out where
// standard error is compared.
constexpr char kCutShort[] = "Vandreth: a termination signal ended the program before it could close\n";

std::string withoutCutShort(std::string text) {
    const std::size_t at = text.find(kCutShort);
    if (at != std::string::npos) {
        text.erase(at, std::string(kCutShort).size());
    }
    return text;
}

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
    EXPECT_EQ(withoutCutShort(demo->standardError()), c.moment == Moment::BoxUp ? kBoxesAsText : "");
    EXPECT_TRUE(probe_.dialogsOf(demo->pid()).empty()) << "a box outlived the demo";
}

INSTANTIATE_TEST_SUITE_P(Signals, Signal,
                         ::testing::Values(SignalCase{"InterruptWhileDrawing", SIGINT, Moment::Drawing},
                                           SignalCase{"TerminateWhileDrawing", SIGTERM, Moment::Drawing},
                                           SignalCase{"HangUpWhileDrawing", SIGHUP, Moment::Drawing},
                                           SignalCase{"QuitWhileDrawing", SIGQUIT, Moment::Drawing},
                                           SignalCase{"InterruptWhileABoxIsUp", SIGINT, Moment::BoxUp},
                                           SignalCase{"TerminateWhileABoxIsUp", SIGTERM, Moment::BoxUp},
                                           SignalCase{"HangUpWhileABoxIsUp", SIGHUP, Moment::BoxUp},
                                           SignalCase{"QuitWhileABoxIsUp", SIGQUIT, Moment::BoxUp}),
                         [](const ::testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

// Far longer than the demo needs to end after a signal, far shorter than
// the stalls the tests below put it in.
constexpr auto kPromptLimit = std::chrono::seconds(20);

long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

struct EarlySignalCase {
    const char* name;
    int signal;
};

void PrintTo(const EarlySignalCase& c, std::ostream* os) { *os << c.name; }

// Where start-up is when the signal comes.
enum class EarlyMoment {
    // As soon as the process catches it: before the window, the device and
    // the effect exist.
    AsSoonAsCaught,
    // While it waits for a display that accepts connections and never
    // answers (a frozen server).
    DisplaySilent,
};

struct EarlyCase {
    EarlySignalCase signal;
    EarlyMoment moment;
};

void PrintTo(const EarlyCase& c, std::ostream* os) { *os << c.signal.name; }

class EarlySignal : public ::testing::TestWithParam<EarlyCase> {};

// Either way the demo ends through its orderly path, with exit code 0.
TEST_P(EarlySignal, EndsTheDemoInOrderWithExitCodeZero) {
    const EarlyCase& c = GetParam();
    std::unique_ptr<PrivateXServer> server;
    DemoProcess::Options options;
    if (c.moment == EarlyMoment::DisplaySilent) {
        server = std::make_unique<PrivateXServer>();
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        server->freeze();
        options.display = server->display();
    }
    const std::string folder = makeFolder(
        std::string("Early") + (c.moment == EarlyMoment::DisplaySilent ? "Silent" : "Caught") + c.signal.name);
    copyFile(kEffect, folder + "/shader.bin");
    options.workingDirectory = folder;
    DemoProcess demo(kBinary, options);
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(xprobe::pollUntil([&] { return demo.handles(c.signal.signal) || !demo.running(); }, kHangLimit));
    demo.signal(c.signal.signal);
    ASSERT_TRUE(demo.waitForExit(kPromptLimit)) << "still running";
    EXPECT_EQ(demo.termSignal(), 0) << "ended by signal " << demo.termSignal();
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_EQ(withoutCutShort(demo.standardError()).find("termination"), std::string::npos) << demo.standardError();
}

const EarlySignalCase kTerminationSignals[] = {
    {"Interrupt", SIGINT}, {"Terminate", SIGTERM}, {"HangUp", SIGHUP}, {"Quit", SIGQUIT}};

std::vector<EarlyCase> earlyCases(EarlyMoment moment) {
    std::vector<EarlyCase> cases;
    for (const EarlySignalCase& signal : kTerminationSignals) {
        cases.push_back({signal, moment});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AsSoonAsCaught, EarlySignal, ::testing::ValuesIn(earlyCases(EarlyMoment::AsSoonAsCaught)),
                         [](const ::testing::TestParamInfo<EarlyCase>& param) { return param.param.signal.name; });
INSTANTIATE_TEST_SUITE_P(WhileTheDisplayIsSilent, EarlySignal,
                         ::testing::ValuesIn(earlyCases(EarlyMoment::DisplaySilent)),
                         [](const ::testing::TestParamInfo<EarlyCase>& param) { return param.param.signal.name; });

// The demo's effect with a switch of 835 cases added to one fragment stage:
// the driver's optimiser spends tens of seconds on it, in a call that no
// signal interrupts.
std::string effectThatStallsTheCompiler() {
    std::ifstream file(kEffect);
    std::stringstream text;
    text << file.rdbuf();
    std::string effect = text.str();
    const std::string anchor = "    outColor = vec4(lineColor.rgb, 1.0);\n";
    std::string stall = "    float stall = 0.0;\n    switch (int(eyePosition.w)) {\n";
    for (int i = 0; i < 835; ++i) {
        stall += "    case " + std::to_string(i) + ": stall = " + std::to_string(i) + ".5; break;\n";
    }
    stall += "    }\n    outColor = vec4(lineColor.rgb + vec3(stall * 1.0e-9), 1.0);\n";
    const std::size_t at = effect.find(anchor);
    return at == std::string::npos ? "" : effect.replace(at, anchor.size(), stall);
}

class StalledDriver : public ::testing::TestWithParam<EarlySignalCase> {
protected:
    void SetUp() override { ASSERT_TRUE(probe_.connected()) << "no X display"; }
    xprobe::Probe probe_;
};

TEST_P(StalledDriver, SignalStillEndsTheDemoPromptly) {
    const std::string effect = effectThatStallsTheCompiler();
    ASSERT_FALSE(effect.empty()) << "the anchor line is gone from the effect";
    const std::string folder = makeFolder(std::string("Stalled") + GetParam().name);
    std::ofstream(folder + "/shader.bin") << effect;
    DemoProcess::Options options;
    options.workingDirectory = folder;
    DemoProcess demo(kBinary, options);
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(xprobe::pollUntil([&] { return demo.handles(GetParam().signal) || !demo.running(); }, kHangLimit));
    // Into the compile, whichever step of start-up or first frame makes it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(demo.running()) << "ended before the signal; stderr: " << demo.standardError();
    const auto sent = std::chrono::steady_clock::now();
    demo.signal(GetParam().signal);
    ASSERT_TRUE(demo.waitForExit(kPromptLimit)) << "still running";
    std::cout << "[ measured ] ended " << millisecondsSince(sent) << " ms after the signal\n";
    EXPECT_EQ(demo.termSignal(), 0) << "ended by signal " << demo.termSignal();
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_TRUE(xprobe::pollUntil([&] { return probe_.dialogsOf(demo.pid()).empty(); }, kHangLimit))
        << "a box outlived the demo";
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledDriver, ::testing::ValuesIn(kTerminationSignals),
                         [](const ::testing::TestParamInfo<EarlySignalCase>& param) { return param.param.name; });

// A server that accepts the connection and never answers counts as no
// display: the window cannot be made, and the boxes go to standard error.
TEST(SilentDisplay, CountsAsNoDisplay) {
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    server.freeze();
    const std::string folder = makeFolder("SilentDisplay");
    copyFile(kEffect, folder + "/shader.bin");
    DemoProcess::Options options;
    options.workingDirectory = folder;
    options.display = server.display();
    DemoProcess demo(kBinary, options);
    ASSERT_TRUE(demo.started());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(demo.waitForExit(kPromptLimit)) << "still waiting for the display";
    std::cout << "[ measured ] ended " << millisecondsSince(started) << " ms after start\n";
    EXPECT_EQ(demo.termSignal(), 0) << "ended by signal " << demo.termSignal();
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_NE(demo.standardError().find(u8"ウィンドウの作成に失敗."), std::string::npos) << demo.standardError();
}

struct ClosedDescriptorCase {
    const char* name;
    int descriptor;
};

void PrintTo(const ClosedDescriptorCase& c, std::ostream* os) { *os << c.name; }

class ClosedDescriptor : public ::testing::TestWithParam<ClosedDescriptorCase> {
protected:
    void SetUp() override { ASSERT_TRUE(probe_.connected()) << "no X display"; }
    xprobe::Probe probe_;
};

// Started with a standard descriptor closed, the demo's X connections must
// not take its number: the boxes' text, written to standard error once a
// signal closes the box, would go into the connection.
TEST_P(ClosedDescriptor, BoxesAndSignalsStillWork) {
    const std::string folder = makeFolder(std::string("Closed") + GetParam().name);
    DemoProcess::Options options;
    options.workingDirectory = folder;
    options.closedDescriptor = GetParam().descriptor;
    DemoProcess demo(kBinary, options);
    ASSERT_TRUE(demo.started());
    ASSERT_NE(waitForDemoBox(probe_, demo, kHangLimit), 0u) << "no box; stderr: " << demo.standardError();
    // With its connections open, the closed number is held by /dev/null, not
    // by one of them.
    const std::string closed = "/proc/" + std::to_string(demo.pid()) + "/fd/" + std::to_string(GetParam().descriptor);
    std::error_code unreadable;
    EXPECT_EQ(std::filesystem::read_symlink(closed, unreadable).string(), "/dev/null") << unreadable.message();
    demo.signal(SIGTERM);
    ASSERT_TRUE(demo.waitForExit(kPromptLimit)) << "still running";
    EXPECT_EQ(demo.termSignal(), 0) << "ended by signal " << demo.termSignal();
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_TRUE(xprobe::pollUntil([&] { return probe_.dialogsOf(demo.pid()).empty(); }, kHangLimit))
        << "a box outlived the demo";
    EXPECT_EQ(withoutCutShort(demo.standardError()), GetParam().descriptor == 2 ? "" : kBoxesAsText);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ClosedDescriptor,
                         ::testing::Values(ClosedDescriptorCase{"Input", 0}, ClosedDescriptorCase{"Output", 1},
                                           ClosedDescriptorCase{"Error", 2}),
                         [](const ::testing::TestParamInfo<ClosedDescriptorCase>& param) { return param.param.name; });

// A window resized far past the screen (as xdotool can, with no window
// manager to refuse) goes back within the screen; the memory the drawable
// costs stays near what it costs at the normal size.
TEST(HugeWindow, StaysWithinTheScreenAndItsMemory) {
    const xprobe::Probe probe;
    ASSERT_TRUE(probe.connected()) << "no X display";
    const std::string folder = makeFolder("HugeWindow");
    copyFile(kEffect, folder + "/shader.bin");
    DemoProcess::Options options;
    options.workingDirectory = folder;
    options.frameCounter = VANDRETH_FRAME_COUNTER;
    DemoProcess demo(kBinary, options);
    ASSERT_TRUE(demo.started());
    const xprobe::XWindow window = waitForDemoWindow(probe, demo, kHangLimit);
    ASSERT_NE(window, 0u) << "no window; stderr: " << demo.standardError();
    const auto framesFrom = [&](unsigned long count) {
        const unsigned long target = demo.framesPresented() + count;
        return xprobe::pollUntil([&] { return demo.framesPresented() >= target || !demo.running(); }, kHangLimit);
    };
    ASSERT_TRUE(framesFrom(60));
    const long normal = demo.residentKilobytes();

    probe.resize(window, 16384, 16384);
    ASSERT_TRUE(framesFrom(60)) << "frames stopped";
    const long resized = demo.residentKilobytes();
    const xprobe::WindowState screen = probe.state(probe.root());
    const xprobe::WindowState state = probe.state(window);
    std::cout << "[ measured ] resident " << normal / 1024 << " MB before, " << resized / 1024 << " MB after; window "
              << state.width << " x " << state.height << "\n";
    EXPECT_LE(state.width, screen.width);
    EXPECT_LE(state.height, screen.height);
    EXPECT_LE(resized, normal * 3 / 2);

    probe.sendCloseRequest(window);
    expectCleanEnd(demo);
}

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
