// frame_bench's command line: its counts and their ranges; the way options
// are read is the capture tool's too (tests/tools/capture_options_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bench/frame_bench/options.h"

namespace {

using ::testing::HasSubstr;

// One row of the table below: the arguments handed to parseBenchOptions and the action expected
// back; the counts and directory are checked only on Run, and `error` only on Fail, so the zeros
// and empty strings in Fail and Help rows are never read.
struct Line {
    std::vector<std::string> arguments;
    CommandLineAction action;
    int warmup;
    int frames;
    int phaseFrames;
    std::string effectDirectory;
    std::string error;  // a part of the message, on Fail
};

// From the rows: no arguments yields 300 warmup, 400 frames and 300 phase frames. A repeated
// --frames keeps the last value, so 7 then 9 gives 9. Frames must be at least 1 and warmup at
// least 0. Phase frames may be 1000000 but not 1000001. A leading space is rejected. --help gives
// Help even after an invalid value.
TEST(FrameBenchCommandLine, CountsAndTheEffectWithinTheirRanges) {
    const std::vector<Line> lines = {
        {{}, CommandLineAction::Run, 300, 400, 300, "default", ""},
        {{"--warmup", "0", "--frames=1", "--phase-frames", "1000000"},
         CommandLineAction::Run,
         0,
         1,
         1000000,
         "default",
         ""},
        {{"--effect-dir", "/some/where", "--frames", "7", "--frames", "9"},
         CommandLineAction::Run,
         300,
         9,
         300,
         "/some/where",
         ""},
        {{"--frames", "abc"}, CommandLineAction::Fail, 0, 0, 0, "", "--frames: 'abc' is not a whole number from 1"},
        {{"--frames", "0"}, CommandLineAction::Fail, 0, 0, 0, "", "--frames: '0'"},
        {{"--warmup", "-1"}, CommandLineAction::Fail, 0, 0, 0, "", "--warmup: '-1' is not a whole number from 0"},
        {{"--phase-frames", "1000001"}, CommandLineAction::Fail, 0, 0, 0, "", "--phase-frames: '1000001'"},
        {{"--phase-frames", " 5"}, CommandLineAction::Fail, 0, 0, 0, "", "--phase-frames: ' 5'"},
        {{"--effect-dir="}, CommandLineAction::Fail, 0, 0, 0, "", "--effect-dir needs a non-empty value"},
        {{"--coverage-every", "5"}, CommandLineAction::Fail, 0, 0, 0, "", "unknown option '--coverage-every'"},
        {{"--frames", "abc", "--help"}, CommandLineAction::Help, 0, 0, 0, "", ""},
    };
    for (const Line& line : lines) {
        // Labels every failure with the row's argument list, since all rows run inside one test.
        SCOPED_TRACE(::testing::PrintToString(line.arguments));
        BenchOptions options;
        // Preset so a Run row without --effect-dir shows the parser leaves the directory alone;
        // the counts are not preset, so the first row's 300/400/300 are what parsing nothing
        // produces.
        options.effectDirectory = "default";
        std::string error;
        // A wrong action ends the whole test here, skipping later rows, and prints the parser's
        // message.
        ASSERT_EQ(parseBenchOptions(line.arguments, options, error), line.action) << error;
        if (line.action == CommandLineAction::Run) {
            EXPECT_EQ(options.warmup, line.warmup);
            EXPECT_EQ(options.frames, line.frames);
            EXPECT_EQ(options.phaseFrames, line.phaseFrames);
            EXPECT_EQ(options.effectDirectory, line.effectDirectory);
        } else if (line.action == CommandLineAction::Fail) {
            // A substring match, so the full message may add more (such as the rest of the range)
            // without breaking the row.
            EXPECT_THAT(error, HasSubstr(line.error));
        }
    }
}

// The second argument is the default effect directory, which must appear in the usage text
// alongside every option.
TEST(FrameBenchCommandLine, UsageNamesEveryOptionAndTheDefaultEffect) {
    const std::string usage = benchUsage("frame_bench", "/src/effect");
    for (const char* part : {"Usage: frame_bench", "--warmup", "--frames", "--phase-frames", "--effect-dir",
                             "/src/effect", "--help", "Exit codes"}) {
        EXPECT_THAT(usage, HasSubstr(part));
    }
}

}  // namespace
