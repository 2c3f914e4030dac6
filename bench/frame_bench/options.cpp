#include "bench/frame_bench/options.h"

#include <cstdlib>

namespace {

constexpr long kMaxCount = 1000000;

bool parseCount(const char* text, int minimum, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < minimum || parsed > kMaxCount) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

CommandLineAction parseBenchOptions(int argc, char** argv, BenchOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            return CommandLineAction::Help;
        }
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return CommandLineAction::Fail;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (name == "--warmup") {
            ok = parseCount(value, 0, options.warmup);
        } else if (name == "--frames") {
            ok = parseCount(value, 1, options.frames);
        } else if (name == "--phase-frames") {
            ok = parseCount(value, 1, options.phaseFrames);
        } else if (name == "--effect-dir") {
            options.effectDirectory = value;
        } else {
            error = "unknown option " + name;
            return CommandLineAction::Fail;
        }
        if (!ok) {
            error = name + ": not a usable count: " + value;
            return CommandLineAction::Fail;
        }
    }
    return CommandLineAction::Run;
}

std::string benchUsage(const std::string& program, const std::string& defaultEffectDirectory) {
    return "usage: " + program +
           " [--warmup N] [--frames N] [--phase-frames N] [--effect-dir DIR]\n"
           "  --warmup N        frames drawn before any measurement (default 300)\n"
           "  --frames N        whole frames timed back to back for the frame rate (default 400)\n"
           "  --phase-frames N  frames timed phase by phase, each followed by the lighting\n"
           "                    pass and its fill limit on their own (default 300)\n"
           "  --effect-dir DIR  directory holding shader.bin (default " +
           defaultEffectDirectory +
           ")\n"
           "Needs a display with OpenGL 3.3, e.g. scripts/with_xvfb.sh " +
           program + "\n";
}
