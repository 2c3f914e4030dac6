// The capture tool as a user runs it: the pictures it writes, and how it
// ends when the command line, the outputs, the effect or the display are bad.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "capture_paths.h"
#include "image_compare.h"
#include "run_tool.h"
#include "tools/capture/png_file.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using tooltest::runTool;
using tooltest::ScratchDirectory;
using tooltest::ToolOptions;
using tooltest::ToolRun;

RgbImage readPicture(const std::string& path) {
    RgbImage picture;
    std::string error;
    EXPECT_TRUE(readPng(path, picture, error)) << error;
    return picture;
}

std::size_t distinctColours(const RgbImage& picture) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        colours.insert(static_cast<std::uint32_t>(picture.pixels[i]) << 16 | picture.pixels[i + 1] << 8 |
                       picture.pixels[i + 2]);
    }
    return colours.size();
}

std::string describe(const ToolRun& run) {
    return "exit " + std::to_string(run.exitCode) + ", signal " + std::to_string(run.signal) +
           (run.timedOut ? ", timed out" : "") + "\nstdout:\n" + run.out + "\nstderr:\n" + run.err;
}

TEST(CaptureTool, WritesTheChosenFramesAndTheirFloatBuffers) {
    ScratchDirectory scratch;
    const ToolRun run =
        runTool(tooltest::captureTool(), {"--frames", "4", "--capture", "2,4", "--out", scratch.file("f-%02d.png"),
                                          "--float-out", scratch.file("z-%d.png"), "--shader", tooltest::effectFile()});
    ASSERT_TRUE(run.exited && run.exitCode == 0) << describe(run);
    EXPECT_THAT(run.out, HasSubstr("4 frames in"));

    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"f-02.png", "f-04.png", "z-2.png", "z-4.png"}));

    const RgbImage second = readPicture(scratch.file("f-02.png"));
    const RgbImage fourth = readPicture(scratch.file("f-04.png"));
    ASSERT_EQ(second.width, 640u);
    ASSERT_EQ(second.height, 480u);
    // The scene turns and the lights move from one frame to the next.
    EXPECT_GT(tooltest::compareImages(second, fourth, 24).pixelsOff, 0u);

    // The walls and spheres lie at many distances: the false colours vary.
    const RgbImage depth = readPicture(scratch.file("z-4.png"));
    EXPECT_EQ(depth.width, 640u);
    EXPECT_GT(distinctColours(depth), 100u);
}

TEST(CaptureTool, RunsAreRepeatableAndAnEffectOfAnyNameServes) {
    ScratchDirectory scratch;
    fs::copy_file(tooltest::effectFile(), scratch.file("lights.fx"));
    fs::create_directory(scratch.file("tmp"));
    ToolOptions options;
    // The link to lights.fx is made in a temporary directory, which must go.
    options.environment["TMPDIR"] = scratch.file("tmp");

    const ToolRun first =
        runTool(tooltest::captureTool(),
                {"--frames", "2", "--out", scratch.file("a.png"), "--shader", scratch.file("lights.fx")}, options);
    ASSERT_TRUE(first.exited && first.exitCode == 0) << describe(first);
    EXPECT_TRUE(fs::is_empty(scratch.file("tmp")));

    const ToolRun second = runTool(tooltest::captureTool(), {"--frames", "2", "--out", scratch.file("b.png"),
                                                             "--shader", tooltest::sourceDirectory() + "/effect"});
    ASSERT_TRUE(second.exited && second.exitCode == 0) << describe(second);

    // Same frames, same effect: the same picture, to the last bit.
    const tooltest::ImageDifference difference =
        tooltest::compareImages(readPicture(scratch.file("a.png")), readPicture(scratch.file("b.png")), 0);
    EXPECT_EQ(difference.largestDifference, 0) << difference.describe();
}

TEST(CaptureTool, HelpGoesToStandardOutput) {
    const ToolRun run = runTool(tooltest::captureTool(), {"--help"});
    EXPECT_TRUE(run.exited && run.exitCode == 0) << describe(run);
    EXPECT_THAT(run.out, HasSubstr("Usage: vandreth_capture"));
    EXPECT_THAT(run.err, IsEmpty());
}

struct FailingRun {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the scratch directory
    int exitCode;
    std::string message;
    bool usage;      // the usage text follows the message
    bool noDisplay;  // run without any display
    bool inScratch;  // run in the scratch directory (which has no shader.bin)
};

TEST(CaptureTool, FailuresEndWithAMessageAndTheirExitCode) {
    ScratchDirectory scratch;
    fs::create_directory(scratch.file("broken"));
    std::ofstream(scratch.file("broken/shader.bin")) << "this is not an effect\n";
    fs::create_directory(scratch.file("empty"));
    const std::string effect = tooltest::effectFile();

    const std::vector<FailingRun> runs = {
        {"unknown option", {"--fast"}, 2, "unknown option '--fast'", true, false, false},
        {"frames out of range", {"--frames", "0"}, 2, "--frames: '0'", true, false, false},
        {"output in a missing directory",
         {"--out", "@/missing/f.png", "--shader", effect},
         2,
         "--out: '@/missing' is not a directory",
         true,
         false,
         false},
        {"output onto a directory",
         {"--out", "@/empty", "--shader", effect},
         2,
         "--out: '@/empty' is a directory",
         true,
         false,
         false},
        {"float output in a missing directory",
         {"--float-out", "@/missing/z.png", "--out", "@/f.png"},
         2,
         "--float-out: '@/missing' is not a directory",
         true,
         false,
         false},
        {"missing effect path",
         {"--shader", "@/nowhere.fx", "--out", "@/f.png"},
         2,
         "--shader: '@/nowhere.fx' is neither an effect file nor a directory",
         true,
         false,
         false},
        {"effect directory without shader.bin",
         {"--shader", "@/empty", "--out", "@/f.png"},
         2,
         "--shader: '@/empty' holds no shader.bin",
         true,
         false,
         false},
        // The system's own start-up failures: its message, then the tool's.
        {"effect that does not load",
         {"--shader", "@/broken", "--out", "@/f.png"},
         1,
         "start-up failed",
         false,
         false,
         false},
        {"no shader.bin in the current directory", {"--out", "@/f.png"}, 1, "start-up failed", false, false, true},
        {"no display", {"--out", "@/f.png", "--shader", effect}, 1, "start-up failed", false, true, false},
    };
    auto substitute = [&](std::string text) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
            text.replace(at, 1, scratch.path());
        }
        return text;
    };
    for (const FailingRun& failing : runs) {
        SCOPED_TRACE(failing.name);
        std::vector<std::string> arguments;
        for (const std::string& argument : failing.arguments) {
            arguments.push_back(substitute(argument));
        }
        ToolOptions options;
        options.timeoutSeconds = 60;  // a modal box left waiting would end here
        if (failing.noDisplay) {
            options.environment["DISPLAY"] = std::nullopt;
            options.environment["WAYLAND_DISPLAY"] = std::nullopt;
        }
        if (failing.inScratch) {
            options.workingDirectory = scratch.path();
        }
        const ToolRun run = runTool(tooltest::captureTool(), arguments, options);
        EXPECT_TRUE(run.exited) << describe(run);
        EXPECT_EQ(run.exitCode, failing.exitCode) << describe(run);
        EXPECT_THAT(run.err, HasSubstr(substitute(failing.message)));
        EXPECT_EQ(run.err.find("Usage:") != std::string::npos, failing.usage) << run.err;
        EXPECT_FALSE(fs::exists(scratch.file("f.png")));
    }
}

}  // namespace
