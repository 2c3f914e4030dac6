/*
 * Reads two clocks in milliseconds: the steady wall clock through std::chrono, and the process and
 * thread CPU clocks through clock_gettime. markNow pairs wall time with process CPU time, and
 * between subtracts two such marks.
 */
#include "bench/frame_bench/clocks.h"

#include <time.h>

namespace {

double milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    // Seconds and nanoseconds are joined as milliseconds, so 2 s and 500000 ns give 2000.5.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

}  // namespace

double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double processCpuMilliseconds() { return milliseconds(CLOCK_PROCESS_CPUTIME_ID); }

double threadCpuMilliseconds() { return milliseconds(CLOCK_THREAD_CPUTIME_ID); }

Mark markNow() { return {Clock::now(), processCpuMilliseconds()}; }

PassTime between(const Mark& start, const Mark& end) {
    return {millisecondsBetween(start.wall, end.wall), end.cpu - start.cpu};
}
