// Times one motion step over all 2048 lights, the SSE step against the plain
// scalar one, from the same start state, and prints how much faster it is.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "plain_light_step.h"
#include "sim/light_field.h"
#include "sim/light_step.h"

namespace {

LightVector g_startPosition[kLightCount];
LightVector g_startVelocity[kLightCount];

void restoreStartState() {
    std::memcpy(g_lightPosition, g_startPosition, sizeof g_lightPosition);
    std::memcpy(g_lightVelocity, g_startVelocity, sizeof g_lightVelocity);
}

// Both steps are timed over the same stretch of the lights' history: the start
// state is restored (untimed) every kStretch steps, since how many lights are
// bouncing changes the plain step's cost as the lights spread.
constexpr int kStretch = 256;

template <void (*step)()>
void stepBenchmark(benchmark::State& state) {
    restoreStartState();
    int stepsSinceRestore = 0;
    for (auto _ : state) {
        if (stepsSinceRestore == kStretch) {
            state.PauseTiming();
            restoreStartState();
            stepsSinceRestore = 0;
            state.ResumeTiming();
        }
        step();
        benchmark::ClobberMemory();
        ++stepsSinceRestore;
    }
    state.SetItemsProcessed(state.iterations() * kLightCount);
}

BENCHMARK(stepBenchmark<stepLights>)->Name("stepLights/sse");
BENCHMARK(stepBenchmark<stepLightsPlain>)->Name("stepLights/plain");

// Keeps the fastest repetition's CPU time per step of each benchmark: on a
// shared machine other work only ever adds time, so the minimum is the
// steadiest figure. The console shows the usual table.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const std::string name = run.run_name.str();
                const double time = run.GetAdjustedCPUTime();
                const auto found = nanoseconds_.find(name);
                if (found == nanoseconds_.end() || time < found->second) {
                    nanoseconds_[name] = time;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double nanoseconds(const std::string& name) const {
        const auto found = nanoseconds_.find(name);
        return found == nanoseconds_.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    generateLightField();
    std::memcpy(g_startPosition, g_lightPosition, sizeof g_startPosition);
    std::memcpy(g_startVelocity, g_lightVelocity, sizeof g_startVelocity);

    // Ten repetitions unless the command line asks otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=10";
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i) {
        repetitionsGiven = repetitionsGiven || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    }
    if (!repetitionsGiven) {
        arguments.push_back(repetitions);
    }
    argc = static_cast<int>(arguments.size());
    argv = arguments.data();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double sse = reporter.nanoseconds("stepLights/sse");
    const double plain = reporter.nanoseconds("stepLights/plain");
    if (sse > 0 && plain > 0) {
        std::printf(
            "\nstepLights (fastest of the repetitions): SSE %.0f ns, plain %.0f ns CPU per step: SSE is %.2fx faster\n",
            sse, plain, plain / sse);
    }
    return 0;
}
