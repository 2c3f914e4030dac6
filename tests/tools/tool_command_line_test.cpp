// The tools' command lines as a user meets them: both tools read options the
// same way, and a bad command line or a path it names that cannot be used
// ends with one line saying what is wrong, a hint to --help and exit code 2,
// before anything starts. Every run here is without a display: a tool that
// got as far as its start-up would end with exit code 1 instead.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "capture_paths.h"
#include "run_tool.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using tooltest::describe;
using tooltest::runTool;
using tooltest::ScratchDirectory;
using tooltest::ToolOptions;
using tooltest::ToolRun;

struct Tool {
    std::string name;
    std::string path;
};

std::vector<Tool> tools() {
    std::vector<Tool> all = {{"vandreth_capture", tooltest::captureTool()}};
#ifdef VANDRETH_FRAME_BENCH_PATH
    all.push_back({"frame_bench", VANDRETH_FRAME_BENCH_PATH});
#endif
    return all;
}

ToolOptions withoutDisplay() {
    ToolOptions options;
    options.environment["DISPLAY"] = std::nullopt;
    options.environment["WAYLAND_DISPLAY"] = std::nullopt;
    options.timeoutSeconds = 60;
    return options;
}

// "@" in a word stands for the scratch directory.
std::vector<std::string> substituted(const std::vector<std::string>& words, const std::string& scratch) {
    std::vector<std::string> result;
    for (std::string word : words) {
        for (std::size_t at = word.find('@'); at != std::string::npos; at = word.find('@', at + 1)) {
            word.replace(at, 1, scratch);
        }
        result.push_back(word);
    }
    return result;
}

struct BadLine {
    std::string tool;
    std::vector<std::string> arguments;
    std::string message;  // the whole first line after "tool: "
};

TEST(ToolCommandLine, BadLinesAndUnusablePathsGiveOneLineAHintAndExitCode2) {
    ScratchDirectory scratch;
    fs::create_directory(scratch.file("empty"));
    std::ofstream(scratch.file("file.txt")) << "text\n";
    const std::string longName = std::string(300, 'n') + ".png";
    fs::copy_file(tooltest::effectFile(), scratch.file("effect.fx"));
    fs::create_symlink(scratch.file("effect.fx"), scratch.file("effect-link.png"));

    std::vector<BadLine> lines = {
        {"vandreth_capture", {"--fast"}, "unknown option '--fast'"},
        {"vandreth_capture", {"--frames", "0"}, "--frames: '0' is not a whole number from 1 to 1000000"},
        {"vandreth_capture", {"--capture", "9"}, "--capture: frame 9 is beyond the 3 frames run (--frames)"},
        {"vandreth_capture", {"--out", "@/missing/f.png"}, "--out: folder '@/missing' does not exist"},
        {"vandreth_capture", {"--out", "@/file.txt/f.png"}, "--out: '@/file.txt' is not a folder"},
        {"vandreth_capture", {"--out", "@/empty"}, "--out: '@/empty' is a directory"},
        {"vandreth_capture",
         {"--out", "@/" + longName},
         "--out: cannot write '@/" + longName + "': File name too long"},
        {"vandreth_capture",
         {"--out", "@/f.png", "--float-out", "@/missing/z.png"},
         "--float-out: folder '@/missing' does not exist"},
        {"vandreth_capture",
         {"--out", "@/f.png", "--shader", "@/nowhere.fx"},
         "--shader: '@/nowhere.fx' does not exist"},
        {"vandreth_capture",
         {"--out", "@/f.png", "--shader", "@/empty"},
         "--shader: '@/empty/shader.bin' does not exist"},
        // A picture is never written over the effect the run reads, whatever
        // the spelling or link that names it.
        {"vandreth_capture",
         {"--out", "@/effect.fx", "--shader", "@/effect.fx"},
         "--out: '@/effect.fx' is the effect file '@/effect.fx'"},
        {"vandreth_capture",
         {"--out", "@/effect-link.png", "--shader", "@/effect.fx"},
         "--out: '@/effect-link.png' is the effect file '@/effect.fx'"},
        {"vandreth_capture",
         {"--out", "@/f.png", "--float-out", "@/empty/../effect.fx", "--shader", "@/effect-link.png"},
         "--float-out: '@/empty/../effect.fx' is the effect file '@/effect-link.png'"},
#ifdef VANDRETH_FRAME_BENCH_PATH
        {"frame_bench", {"--frames", "abc"}, "--frames: 'abc' is not a whole number from 1 to 1000000"},
        {"frame_bench", {"--warmup=-1"}, "--warmup: '-1' is not a whole number from 0 to 1000000"},
        {"frame_bench", {"--phase-frames", "0"}, "--phase-frames: '0' is not a whole number from 1 to 1000000"},
        {"frame_bench", {"--fast"}, "unknown option '--fast'"},
        {"frame_bench", {"--frames"}, "--frames needs a value"},
        {"frame_bench", {"300"}, "unexpected argument '300'"},
        {"frame_bench", {"--effect-dir", "@/nowhere"}, "--effect-dir: '@/nowhere' does not exist"},
        {"frame_bench", {"--effect-dir", "@/empty"}, "--effect-dir: '@/empty/shader.bin' does not exist"},
#endif
    };
    for (const Tool& tool : tools()) {
        for (const BadLine& line : lines) {
            if (line.tool != tool.name) {
                continue;
            }
            SCOPED_TRACE(tool.name + " " + ::testing::PrintToString(line.arguments));
            const ToolRun run = runTool(tool.path, substituted(line.arguments, scratch.path()), withoutDisplay());
            EXPECT_TRUE(run.exited && run.exitCode == 2) << describe(run);
            EXPECT_EQ(run.err, tool.name + ": " + substituted({line.message}, scratch.path())[0] + "\nTry '" +
                                   tool.name + " --help' for more information.\n");
            EXPECT_THAT(run.out, IsEmpty());
        }
    }
    // The output paths were only tried: nothing is left of them.
    EXPECT_FALSE(fs::exists(scratch.file("f.png")));
    EXPECT_EQ(fs::file_size(scratch.file("effect.fx")), fs::file_size(tooltest::effectFile()));
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
        EXPECT_EQ(entry.path().filename().string().rfind(".vandreth-picture-", 0), std::string::npos) << entry.path();
    }
}

// A file the tool may open but cannot replace (procfs takes no new file
// beside it; to anyone but root it is not even writable) is refused before
// the first frame, not after the last one.
TEST(ToolCommandLine, AnOutputThatCannotBeReplacedIsRefusedBeforeTheRun) {
    const ToolRun run = runTool(tooltest::captureTool(), {"--out", "/proc/version", "--shader", tooltest::effectFile()},
                                withoutDisplay());
    EXPECT_TRUE(run.exited && run.exitCode == 2) << describe(run);
    EXPECT_THAT(run.err, ::testing::StartsWith("vandreth_capture: --out: cannot write '/proc/version': "));
    EXPECT_THAT(run.out, IsEmpty());
}

TEST(ToolCommandLine, HelpGoesToStandardOutputWithExitCode0) {
    for (const Tool& tool : tools()) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(tool.name + " " + help);
            const ToolRun run = runTool(tool.path, {help}, withoutDisplay());
            EXPECT_TRUE(run.exited && run.exitCode == 0) << describe(run);
            EXPECT_THAT(run.out, HasSubstr("Usage: " + tool.name + " [options]\n"));
            EXPECT_THAT(run.out, HasSubstr("Exit codes: 0 done, 1 the run failed, 2 bad command line"));
            EXPECT_THAT(run.err, IsEmpty());
        }
    }
}

// The output is tried before the start-up, and trying it leaves the folder
// as it was: a file that was not there is not made, one that was keeps its
// contents.
TEST(ToolCommandLine, CaptureOutputsAreTriedWithoutBeingChanged) {
    ScratchDirectory scratch;
    std::ofstream(scratch.file("kept.png")) << "kept";
    const ToolRun run = runTool(
        tooltest::captureTool(),
        {"--out", scratch.file("kept.png"), "--float-out", scratch.file("new.png"), "--shader", tooltest::effectFile()},
        withoutDisplay());
    EXPECT_TRUE(run.exited && run.exitCode == 1) << describe(run);
    EXPECT_THAT(run.err, HasSubstr("vandreth_capture: start-up failed: no window"));
    std::ostringstream kept;
    kept << std::ifstream(scratch.file("kept.png")).rdbuf();
    EXPECT_EQ(kept.str(), "kept");
    EXPECT_FALSE(fs::exists(scratch.file("new.png")));
}

}  // namespace
