// The two clocks the benchmark reads: the wall clock, which is what a viewer
// waits, and the CPU time of the whole process. With a software rasteriser
// the driver's threads are part of the process, so its CPU time is the
// rendering work itself and stays steady however busy a shared machine is.
#pragma once

#include <chrono>

using Clock = std::chrono::steady_clock;

// A span of time on both clocks, in milliseconds.
struct PassTime {
    double wall = 0.0;
    double cpu = 0.0;
};

// Both clocks at one instant.
struct Mark {
    Clock::time_point wall;
    double cpu = 0.0;
};

double millisecondsBetween(Clock::time_point start, Clock::time_point end);
// CPU time of every thread of the process, in milliseconds.
double processCpuMilliseconds();
// CPU time of the calling thread, in milliseconds.
double threadCpuMilliseconds();

Mark markNow();
PassTime between(const Mark& start, const Mark& end);
