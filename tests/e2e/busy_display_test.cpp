// The demo on an X server too busy to take its first connection: start-up
// tries once more and the demo runs as usual.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/busy_display.h"
#include "tests/e2e/demo_process.h"
#include "tests/e2e/demo_watch.h"
#include "tests/e2e/x11_probe.h"

namespace e2e {
namespace {

TEST(BusyDisplay, StartUpTriesTheConnectionASecondTime) {
    const xprobe::Probe probe;
    ASSERT_TRUE(probe.connected()) << "no X display";
    BusyDisplay busy(std::getenv("DISPLAY"));
    ASSERT_FALSE(busy.display().empty()) << "no free display number";

    const std::string folder = makeFolder("BusyDisplay");
    copyFile(VANDRETH_EFFECT_FILE, folder + "/shader.bin");
    DemoProcess::Options options;
    options.workingDirectory = folder;
    options.display = busy.display();
    DemoProcess demo(VANDRETH_BINARY, options);
    ASSERT_TRUE(demo.started());

    const xprobe::XWindow window = waitForDemoWindow(probe, demo, kHangLimit);
    ASSERT_NE(window, 0u) << "no window; stderr: " << demo.standardError();
    EXPECT_EQ(busy.turnedAway(), 1);
    EXPECT_GE(busy.passedThrough(), 1);

    probe.sendCloseRequest(window);
    ASSERT_TRUE(demo.waitForExit(kHangLimit));
    EXPECT_EQ(demo.exitCode(), 0);
    EXPECT_EQ(demo.standardError(), "");
}

}  // namespace
}  // namespace e2e
