// The capture tool's command line: a table of good command lines with what
// they mean, and one of bad ones with the error each must give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/capture/capture_options.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Action = CaptureCommandLine::Action;

// One command line the parser must accept and the options it must yield: captured is the
// ascending, distinct list of frames, and the first row, with no arguments, fixes the defaults
// every other row falls back to (3 frames, only the last captured, out "frame-%d.png", empty
// floatOut and shader).
struct GoodLine {
    std::vector<std::string> arguments;
    int frames;
    std::vector<int> captured;
    std::string out;
    std::string floatOut;
    std::string shader;
};

// Traced for the third row: "--frames=10" sets the count, then "1,3-5,last" gives 1, the range 3,
// 4 and 5, and last as the final count 10, so {1, 3, 4, 5, 10}; the 1000000 row sits on the top of
// the frame range.
TEST(CaptureCommandLine, GoodLinesGiveTheirOptions) {
    const std::vector<GoodLine> lines = {
        {{}, 3, {3}, "frame-%d.png", "", ""},
        {{"--frames", "10"}, 10, {10}, "frame-%d.png", "", ""},
        {{"--frames=10", "--capture", "1,3-5,last"}, 10, {1, 3, 4, 5, 10}, "frame-%d.png", "", ""},
        // Order does not matter: the list is checked against the final count.
        {{"--capture=7", "--frames", "8"}, 8, {7}, "frame-%d.png", "", ""},
        // Repeats and overlaps collapse into ascending, distinct frames.
        {{"--capture", "3,1,2-3,1"}, 3, {1, 2, 3}, "frame-%d.png", "", ""},
        {{"--frames", "1000000", "--capture", "999999-1000000"}, 1000000, {999999, 1000000}, "frame-%d.png", "", ""},
        // A single captured frame may go to a plain path.
        {{"--out", "shot.png", "--float-out", "depth.png"}, 3, {3}, "shot.png", "depth.png", ""},
        {{"--frames", "1", "--frames", "5"}, 5, {5}, "frame-%d.png", "", ""},
        {{"--out=a=b-%03d.png", "--shader", "effect/"}, 3, {3}, "a=b-%03d.png", "", "effect/"},
        // A value may look like an option; an unambiguous abbreviation serves.
        {{"--out", "--frames", "--fr", "4"}, 4, {4}, "--frames", "", ""},
        {{"--out", "100%%-%d.png", "--capture", "1,2"}, 3, {1, 2}, "100%%-%d.png", "", ""},
    };
    for (const GoodLine& line : lines) {
        // Prints the row's arguments with any failure, since the rows share one loop and have no
        // names.
        SCOPED_TRACE(::testing::PrintToString(line.arguments));
        const CaptureCommandLine parsed = parseCaptureCommandLine(line.arguments);
        // ASSERT rather than EXPECT: a line that did not parse has no options worth comparing, and
        // its error is streamed to show why it was refused.
        ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
        EXPECT_EQ(parsed.options.frames, line.frames);
        EXPECT_THAT(parsed.options.captured, ElementsAreArray(line.captured));
        EXPECT_EQ(parsed.options.out, line.out);
        EXPECT_EQ(parsed.options.floatOut, line.floatOut);
        EXPECT_EQ(parsed.options.shader, line.shader);
    }
}

// Help is chosen even after "--frames 0", which alone fails, and from the abbreviation "--he", so
// the help flag is decided before option values are checked.
TEST(CaptureCommandLine, HelpWinsOverValuesNotYetChecked) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--frames", "0", "--help"}, {"--he"}}) {
        EXPECT_EQ(parseCaptureCommandLine(arguments).action, Action::Help) << ::testing::PrintToString(arguments);
    }
}

struct BadLine {
    std::vector<std::string> arguments;
    // Only a substring is matched, so a row may give just the head of a long message, as the
    // numeric rows do after the quoted value.
    std::string error;  // a part of the message
};

// Each row must end in Action::Fail with its text in the error; numbers accept plain digits from 1
// to 1000000 only, so a sign, a space, a suffix or the overflowing 99999999999 fail alike. Without
// --frames the count is 3, so "--capture 4" is beyond it, and in the last two rows both patterns
// expand frame 3 to a-3.png, so "%01d" collides with "%d".
TEST(CaptureCommandLine, BadLinesSayWhatIsWrong) {
    const std::vector<BadLine> lines = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"frames"}, "unexpected argument 'frames'"},
        {{"--frames", "2", "--", "--out"}, "unexpected argument '--out'"},
        {{"--f", "2"}, "ambiguous option '--f'"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames="}, "--frames needs a non-empty value"},
        {{"--out", ""}, "--out needs a non-empty value"},
        {{"--frames", "0"}, "--frames: '0' is not a whole number from 1 to 1000000"},
        {{"--frames", "-1"}, "--frames: '-1'"},
        {{"--frames", "+4"}, "--frames: '+4'"},
        {{"--frames", "1000001"}, "--frames: '1000001'"},
        {{"--frames", "99999999999"}, "--frames: '99999999999'"},
        {{"--frames", "3x"}, "--frames: '3x'"},
        {{"--frames", " 3"}, "--frames: ' 3'"},
        {{"--capture", "4"}, "--capture: frame 4 is beyond the 3 frames run"},
        {{"--capture", "0"}, "--capture: '0' is not a frame number"},
        {{"--capture", "3-1"}, "--capture: '3-1'"},
        {{"--capture", "1,,2"}, "--capture: '' is not a frame number"},
        {{"--capture", "1-"}, "--capture: '1-'"},
        {{"--capture", "first"}, "--capture: 'first'"},
        {{"--capture", "1-3", "--out", "same.png"}, "--out: 3 frames are captured, so the path needs"},
        {{"--capture", "1,2", "--float-out", "depth.png"}, "--float-out: 2 frames are captured"},
        {{"--out", "f-%x.png"}, "--out: 'f-%x.png': a '%' must start %d"},
        {{"--out", "f-%"}, "--out: 'f-%'"},
        {{"--out", "f-%0d.png"}, "--out: 'f-%0d.png'"},
        {{"--float-out", "f-%5d.png"}, "--float-out: 'f-%5d.png'"},
        {{"--out", "a-%d.png", "--float-out", "a-%d.png"}, "--out and --float-out both name 'a-3.png'"},
        {{"--out", "a-%d.png", "--float-out", "a-%01d.png"}, "both name 'a-3.png'"},
    };
    for (const BadLine& line : lines) {
        SCOPED_TRACE(::testing::PrintToString(line.arguments));
        const CaptureCommandLine parsed = parseCaptureCommandLine(line.arguments);
        // Checked for every row rather than asserted, so one row that parses does not hide the
        // messages of the rows after it.
        EXPECT_EQ(parsed.action, Action::Fail);
        EXPECT_THAT(parsed.error, HasSubstr(line.error));
    }
}

// Each case traces expandFramePattern: "%0Nd" pads to N digits but never truncates (123 under %02d
// stays 123), "%%" gives one '%', every "%d" takes the number, and a pattern without '%' comes
// back unchanged.
TEST(CaptureCommandLine, PatternsTakeTheFrameNumber) {
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"f-%d.png", 7, "f-7.png"}, {"f-%04d.png", 7, "f-0007.png"}, {"f-%02d.png", 123, "f-123.png"},
        {"100%%-%d", 5, "100%-5"},  {"%d/%d.png", 2, "2/2.png"},     {"plain.png", 3, "plain.png"},
    };
    for (const auto& [pattern, frame, path] : cases) {
        EXPECT_EQ(expandFramePattern(pattern, frame), path) << pattern;
    }
}

// The usage text must open with "Usage: " and the program name it is given, and mention each of
// the six options.
TEST(CaptureCommandLine, UsageNamesEveryOption) {
    const std::string usage = captureUsage("capture");
    EXPECT_THAT(usage, HasSubstr("Usage: capture"));
    for (const char* option : {"--frames", "--capture", "--out", "--float-out", "--shader", "--help"}) {
        EXPECT_THAT(usage, HasSubstr(option));
    }
}

}  // namespace
