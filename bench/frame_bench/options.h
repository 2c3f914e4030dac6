// The benchmark's command line, read as every tool here reads its own
// (tools/command_line).
#pragma once

#include <string>
#include <vector>

struct BenchOptions {
    int warmup = 300;             // frames drawn before any measurement
    int frames = 400;             // whole frames timed back to back
    int phaseFrames = 300;        // frames timed phase by phase
    int coverageEvery = 50;       // phase frames between two coverage samples
    std::string effectDirectory;  // holds shader.bin, or is an effect file
};

enum class CommandLineAction { Run, Help, Fail };

// Fills `options` (starting from its defaults, `effectDirectory` given by
// the caller); on Fail, `error` says what is wrong.
CommandLineAction parseBenchOptions(const std::vector<std::string>& arguments, BenchOptions& options,
                                    std::string& error);

std::string benchUsage(const std::string& program, const std::string& defaultEffectDirectory);
