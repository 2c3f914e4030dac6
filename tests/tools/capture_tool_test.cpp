// The capture tool as a user runs it: the pictures it writes, and how it
// ends when the effect or the display are bad (its command line and paths:
// tool_command_line_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "capture_paths.h"
#include "image_compare.h"
#include "run_tool.h"
#include "tools/capture/png_file.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using tooltest::describe;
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

// Failures that need the display to show; those of the command line and its
// paths are in tool_command_line_test.cpp.
struct FailingRun {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the scratch directory
    std::string message;
    std::string notInMessage;  // empty: nothing to look for
    bool noDisplay;            // run without any display
    bool inScratch;            // run in the scratch directory (which has no shader.bin)
};

TEST(CaptureTool, FailuresOfTheRunEndWithAMessageAndExitCode1) {
    ScratchDirectory scratch;
    fs::create_directory(scratch.file("broken"));
    std::ofstream(scratch.file("broken/shader.bin")) << "this is not an effect\n";
    std::ofstream(scratch.file("notes.txt")) << "# Notes\n";
    // Well formed, but its vertex stage is not GLSL: only the compiler,
    // at start-up, finds it.
    std::ofstream(scratch.file("uncompiled.fx")) << "@effect 1\n@technique TStandard\n@pass 0\n@vertex\n"
                                                    "this is not GLSL\n@fragment\nvoid main() {}\n@end\n";
    const std::string effect = tooltest::effectFile();

    const std::vector<FailingRun> runs = {
        {"effect that does not parse",
         {"--shader", "@/broken", "--out", "@/f.png"},
         "the effect does not load: @/broken/shader.bin:1: ",
         "",
         false,
         false},
        // The file read is named, not the link the system loads it through.
        {"a text file as the effect",
         {"--shader", "@/notes.txt", "--out", "@/f.png"},
         "the effect does not load: @/notes.txt:1: ",
         "shader.bin",
         false,
         false},
        // The compiler's messages come from the system, which knows the
        // effect as shader.bin; the tool says which file that is.
        {"effect that does not compile",
         {"--shader", "@/uncompiled.fx", "--out", "@/f.png"},
         "did not load (the message above says which); shader.bin in its messages is '@/uncompiled.fx'",
         "",
         false,
         false},
        {"no shader.bin in the current directory",
         {"--out", "@/f.png"},
         "no effect: '@/shader.bin' does not exist (name one with --shader)",
         "",
         false,
         true},
        {"no display", {"--out", "@/f.png", "--shader", effect}, "start-up failed: no window", "", true, false},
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
        EXPECT_EQ(run.exitCode, 1) << describe(run);
        EXPECT_THAT(run.err, HasSubstr(substitute(failing.message)));
        if (!failing.notInMessage.empty()) {
            EXPECT_THAT(run.err, Not(HasSubstr(failing.notInMessage)));
        }
        EXPECT_THAT(run.err, Not(HasSubstr("Usage:")));
        EXPECT_THAT(run.out, IsEmpty());
        // Trying the output path before the start-up left nothing behind.
        EXPECT_FALSE(fs::exists(scratch.file("f.png")));
    }
}

// With few file descriptors left the driver or the compiler fails; the
// boxes' Japanese texts still reach standard error whole, never as
// replacement characters mixed with the bytes of double-byte characters.
// Seven leaves the window a connection but the driver too few to start
// (the standard three, the signal watch's pipe, the X connection). A
// sanitizer build needs more: its runtime opens a pipe of its own to check
// that memory can be read before it reads it, and reports a fault where it
// cannot.
#ifdef VANDRETH_SANITIZED_BUILD
constexpr rlim_t kFewOpenFiles = 12;
#else
constexpr rlim_t kFewOpenFiles = 7;
#endif

TEST(CaptureTool, MessagesStayReadableWithFewOpenFilesAllowed) {
    ScratchDirectory scratch;
    std::ofstream(scratch.file("uncompiled.fx")) << "@effect 1\n@technique TStandard\n@pass 0\n@vertex\n"
                                                    "this is not GLSL\n@fragment\nvoid main() {}\n@end\n";
    ToolOptions options;
    options.limits[RLIMIT_NOFILE] = kFewOpenFiles;
    options.timeoutSeconds = 60;
    const ToolRun run = runTool(tooltest::captureTool(),
                                {"--out", scratch.file("f.png"), "--shader", scratch.file("uncompiled.fx")}, options);
    EXPECT_TRUE(run.exited && run.exitCode == 1) << describe(run);
    EXPECT_THAT(run.err, HasSubstr(u8"Vandreth: Error: Render初期化エラー\n"));
    EXPECT_THAT(run.err, Not(HasSubstr(u8"\uFFFD")));
}

// What a run that cannot write its output leaves behind: only what was
// there before, untouched. A failed write never removes or truncates a file
// the run did not make, and a replaced file keeps its links and permissions.
struct OutputCase {
    const char* name;
    std::string out;  // "@" stands for the scratch directory
    ToolOptions options;
    int exitCode;
    std::string message;  // on standard error; empty: none looked for
};

std::string contentsOf(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

TEST(CaptureTool, OutputsAreReplacedWholeOrNotAtAll) {
    ToolOptions sizeLimited;
    sizeLimited.limits[RLIMIT_FSIZE] = 4096;  // far below a picture's size
    ToolOptions fullStandardOutput;
    fullStandardOutput.standardOutput = "/dev/full";
    const std::vector<OutputCase> cases = {
        {"a write that fails half-way", "@/kept.png", sizeLimited, 1, "cannot write '@/kept.png': File too large"},
        // The device is written in place: neither it nor the link is removed.
        {"a link to a full device", "@/full.png", {}, 1, "cannot write '@/full.png': No space left on device"},
        {"standard output on a full device", "@/new.png", fullStandardOutput, 1,
         "vandreth_capture: cannot write standard output: No space left on device"},
        {"a link to a file", "@/link.png", {}, 0, ""},
    };
    for (const OutputCase& output : cases) {
        SCOPED_TRACE(output.name);
        ScratchDirectory scratch;
        std::ofstream(scratch.file("kept.png")) << "kept";
        fs::create_symlink("/dev/full", scratch.file("full.png"));
        std::ofstream(scratch.file("linked.png")) << "old";
        fs::permissions(scratch.file("linked.png"),
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::create_symlink(scratch.file("linked.png"), scratch.file("link.png"));
        auto substitute = [&](std::string text) {
            for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
                text.replace(at, 1, scratch.path());
            }
            return text;
        };

        const ToolRun run = runTool(
            tooltest::captureTool(),
            {"--frames", "1", "--out", substitute(output.out), "--shader", tooltest::effectFile()}, output.options);
        EXPECT_TRUE(run.exited && run.exitCode == output.exitCode) << describe(run);
        if (!output.message.empty()) {
            EXPECT_THAT(run.err, HasSubstr(substitute(output.message)));
        }

        EXPECT_EQ(contentsOf(scratch.file("kept.png")), "kept");
        EXPECT_TRUE(fs::is_symlink(scratch.file("full.png")));
        EXPECT_TRUE(fs::is_symlink(scratch.file("link.png")));
        EXPECT_EQ(fs::status(scratch.file("linked.png")).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        if (output.exitCode == 0) {
            EXPECT_EQ(readPicture(scratch.file("linked.png")).width, 640u);
        } else {
            EXPECT_EQ(contentsOf(scratch.file("linked.png")), "old");
        }
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
            names.insert(entry.path().filename().string());
        }
        std::set<std::string> expected = {"kept.png", "full.png", "linked.png", "link.png"};
        if (output.out == "@/new.png") {
            expected.insert("new.png");  // the picture itself was written
        }
        EXPECT_EQ(names, expected);
    }
}

}  // namespace

namespace {

struct SignalCase {
    const char* name;
    int signal;
};

class CaptureToolSignal : public ::testing::TestWithParam<SignalCase> {};

// A signal during a long run stops it at once as a failed run, and the
// temporary folder that links an effect of another name is removed.
TEST_P(CaptureToolSignal, StopsTheRunAndLeavesNoTemporaryFiles) {
    ScratchDirectory scratch;
    const std::string temporary = scratch.file("tmp");
    fs::create_directories(temporary);
    fs::copy_file(tooltest::effectFile(), scratch.file("my.fx"));
    ToolOptions options;
    options.environment["TMPDIR"] = temporary;
    options.signalNumber = GetParam().signal;
    options.signalAfterMs = 1500;
    options.timeoutSeconds = 60;
    const ToolRun run = runTool(
        tooltest::captureTool(),
        {"--frames", "1000000", "--shader", scratch.file("my.fx"), "--out", scratch.file("frame-%d.png")}, options);
    EXPECT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(run.exitCode, 1) << describe(run);
    EXPECT_THAT(run.err, HasSubstr("stopped by a signal")) << describe(run);
    EXPECT_TRUE(fs::is_empty(temporary)) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Signals, CaptureToolSignal,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP}, SignalCase{"Quit", SIGQUIT}),
                         [](const ::testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

struct ClosedDescriptorCase {
    const char* name;
    int descriptor;
    bool effectCompiles;
    int exitCode;
};

class CaptureToolClosedDescriptor : public ::testing::TestWithParam<ClosedDescriptorCase> {};

// Started with a standard descriptor closed, the tool's X connection must not
// take its number: its messages and list of pictures would go into it.
TEST_P(CaptureToolClosedDescriptor, EndsAsWithTheDescriptorOpen) {
    const ClosedDescriptorCase& c = GetParam();
    ScratchDirectory scratch;
    std::ifstream source(tooltest::effectFile());
    std::stringstream text;
    text << source.rdbuf();
    std::string effect = text.str();
    if (!c.effectCompiles) {
        const std::size_t at = effect.find("void main() {");
        ASSERT_NE(at, std::string::npos);
        effect.insert(at, "this does not compile;\n");
    }
    std::ofstream(scratch.file("shader.bin")) << effect;
    ToolOptions options;
    options.closedDescriptor = c.descriptor;
    // Frames drawn after the first picture's line is printed: written into a
    // connection on that number, the line would break it.
    const ToolRun run = runTool(
        tooltest::captureTool(),
        {"--frames", "3", "--capture", "1", "--shader", scratch.path(), "--out", scratch.file("f-%d.png")}, options);
    EXPECT_TRUE(run.exited) << describe(run);
    EXPECT_EQ(run.exitCode, c.exitCode) << describe(run);
    EXPECT_THAT(run.err, Not(HasSubstr("X display"))) << describe(run);
    EXPECT_EQ(fs::exists(scratch.file("f-1.png")), c.effectCompiles);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, CaptureToolClosedDescriptor,
                         ::testing::Values(ClosedDescriptorCase{"InputOnARun", 0, true, 0},
                                           ClosedDescriptorCase{"OutputOnARun", 1, true, 0},
                                           ClosedDescriptorCase{"ErrorOnARun", 2, true, 0},
                                           ClosedDescriptorCase{"OutputOnAFailedRun", 1, false, 1},
                                           ClosedDescriptorCase{"ErrorOnAFailedRun", 2, false, 1}),
                         [](const ::testing::TestParamInfo<ClosedDescriptorCase>& param) { return param.param.name; });

}  // namespace
