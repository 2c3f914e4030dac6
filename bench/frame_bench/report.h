// The benchmark's printed report: the machine and GL it ran on, then the
// figures, then the targets met or missed.
#pragma once

#include "bench/frame_bench/measurement.h"
#include "bench/frame_bench/options.h"

// Renderer, version, threads and run settings; needs the current GL context.
void printEnvironment(const BenchOptions& options);

void printResults(const BenchResults& results);
