// A captured frame against its committed reference picture. The tolerance
// lets a different CPU's or Mesa's rounding through but not a broken effect
// or device: swapped colour channels, a missing lighting pass, the wrong
// cull mode or a picture upside down each put far more pixels off.
//
// The reference is made by tests/tools/golden/regenerate.sh; regenerate it
// (and look at it) whenever the effect or the scene's look changes on purpose.
#include <gtest/gtest.h>

#include "capture_paths.h"
#include "image_compare.h"
#include "run_tool.h"
#include "tools/capture/png_file.h"

namespace {

using tooltest::ScratchDirectory;

// Frame 60: the lights have spread from their start and light the walls and
// spheres, yet their paths still hardly depend on the CPU's reciprocal
// estimates (exact arithmetic instead moves about 0.04 % of the pixels).
constexpr const char* kGoldenFrame = "60";
constexpr const char* kReference = "/tests/tools/golden/frame-60.png";
// A pixel is off when one of its channels differs by more than this...
constexpr int kChannelThreshold = 24;
// ...and at most this share of the pixels may be off,
constexpr double kMaxFractionOff = 0.005;
// with this mean absolute difference over all channels, in 8-bit counts.
constexpr double kMaxMeanError = 1.0;

TEST(CaptureGolden, FrameMatchesTheReferencePicture) {
    ScratchDirectory scratch;
    const std::string picture = scratch.file("frame.png");
    const tooltest::ToolRun run = tooltest::runTool(
        tooltest::captureTool(), {"--frames", kGoldenFrame, "--out", picture, "--shader", tooltest::effectFile()});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << tooltest::describe(run);

    RgbImage actual;
    RgbImage expected;
    std::string error;
    ASSERT_TRUE(readPng(picture, actual, error)) << error;
    ASSERT_TRUE(readPng(tooltest::sourceDirectory() + kReference, expected, error)) << error;
    const tooltest::ImageDifference difference = tooltest::compareImages(actual, expected, kChannelThreshold);
    ASSERT_TRUE(difference.sameSize) << actual.width << "x" << actual.height << " against " << expected.width << "x"
                                     << expected.height;

    const bool matches = difference.fractionOff() <= kMaxFractionOff && difference.meanAbsoluteError <= kMaxMeanError;
    if (!matches) {
        // Left in the test's directory for a look.
        writePng("golden-actual.png", actual, error);
        writePng("golden-difference.png", tooltest::differenceImage(actual, expected), error);
    }
    EXPECT_TRUE(matches) << difference.describe()
                         << "\nSee golden-actual.png and golden-difference.png in the test's build directory;"
                            " if the change is intended, run tests/tools/golden/regenerate.sh.";
}

}  // namespace
