/*
 * Reads the benchmark's command line in two steps: toolcli::parseOptions collects the value
 * options as text through a table of destinations, then readCount turns each count into a number
 * within its range. An option that is not given leaves the field's default in `options`.
 * benchUsage gives the help text, with the ranges and defaults the code and BenchOptions use.
 */
#include "bench/frame_bench/options.h"

#include "tools/command_line/command_line.h"

namespace {

// The upper bound shared by every count; the usage text states the same 1000000.
constexpr int kMaxCount = 1000000;

// A count given as `text` (empty: not given, the default stays).
bool readCount(const char* option, const std::string& text, int minimum, int& value, std::string& error) {
    // Empty text means the option was absent, so `value` keeps its default. Otherwise the number
    // must lie in [minimum, kMaxCount], e.g. "--frames 0" fails against the minimum of 1.
    if (text.empty() || toolcli::parseWholeNumber(text, minimum, kMaxCount, value)) {
        return true;
    }
    error = toolcli::wholeNumberError(option, text, minimum, kMaxCount);
    return false;
}

}  // namespace

CommandLineAction parseBenchOptions(const std::vector<std::string>& arguments, BenchOptions& options,
                                    std::string& error) {
    std::string warmup;
    std::string frames;
    std::string phaseFrames;
    // The counts are gathered as text first so they can be range-checked afterwards, while
    // --effect-dir goes straight into `options`.
    const std::vector<toolcli::ValueOption> table = {
        {"warmup", &warmup},
        {"frames", &frames},
        {"phase-frames", &phaseFrames},
        {"effect-dir", &options.effectDirectory},
    };
    switch (toolcli::parseOptions(arguments, table, error)) {
    case toolcli::Parsed::Help:
        return CommandLineAction::Help;
    case toolcli::Parsed::Fail:
        return CommandLineAction::Fail;
    case toolcli::Parsed::Run:
        break;
    }
    // The && stops at the first bad count, so `error` names that option alone. --warmup may be 0
    // (no warm-up frames), while the two measured counts need at least one frame. coverageEvery
    // has no option and keeps its default.
    const bool counted = readCount("--warmup", warmup, 0, options.warmup, error) &&
                         readCount("--frames", frames, 1, options.frames, error) &&
                         readCount("--phase-frames", phaseFrames, 1, options.phaseFrames, error);
    return counted ? CommandLineAction::Run : CommandLineAction::Fail;
}

// The caller's default effect directory is spliced into the text, so the help shows the path
// actually used.
std::string benchUsage(const std::string& program, const std::string& defaultEffectDirectory) {
    return "Usage: " + program +
           " [options]\n"
           "Draws Vandreth's frame in a hidden window without vsync and reports the frame\n"
           "rate, the time of each phase, and the lighting pass against its fill limits.\n"
           "\n"
           "  --warmup N        frames drawn before any measurement, 0 to 1000000 (default 300)\n"
           "  --frames N        whole frames timed back to back for the frame rate, 1 to\n"
           "                    1000000 (default 400)\n"
           "  --phase-frames N  frames timed phase by phase, each followed by the lighting\n"
           "                    pass and its fill limits on their own and by a frame timed\n"
           "                    pass by pass, 1 to 1000000 (default 300)\n"
           "  --effect-dir DIR  a directory holding shader.bin, or an effect file (default\n"
           "                    " +
           defaultEffectDirectory +
           ")\n"
           "  -h, --help        show this text\n"
           "\n"
           "Needs a display with OpenGL 3.3, e.g. scripts/with_xvfb.sh " +
           program +
           "\n"
           "Exit codes: 0 done, 1 the run failed, 2 bad command line or effect path.\n";
}
