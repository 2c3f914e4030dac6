// The benchmark's command line.
#pragma once

#include <string>

struct BenchOptions {
    int warmup = 300;             // frames drawn before any measurement
    int frames = 400;             // whole frames timed back to back
    int phaseFrames = 300;        // frames timed phase by phase
    int coverageEvery = 50;       // phase frames between two coverage samples
    std::string effectDirectory;  // holds shader.bin
};

enum class CommandLineAction { Run, Help, Fail };

// Fills `options` (starting from its defaults, `effectDirectory` given by
// the caller); on Fail, `error` says what is wrong.
CommandLineAction parseBenchOptions(int argc, char** argv, BenchOptions& options, std::string& error);

std::string benchUsage(const std::string& program, const std::string& defaultEffectDirectory);
