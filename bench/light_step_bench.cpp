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

template <void (*step)()>
void stepBenchmark(benchmark::State& state) {
    restoreStartState();
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLightCount);
}

BENCHMARK(stepBenchmark<stepLights>)->Name("stepLights/sse");
BENCHMARK(stepBenchmark<stepLightsPlain>)->Name("stepLights/plain");

// Keeps each run's CPU time per step (steadier than wall time on a shared
// machine), while the console shows the usual table.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                nanoseconds_[run.benchmark_name()] = run.GetAdjustedCPUTime();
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
        std::printf("\nstepLights: SSE %.0f ns, plain %.0f ns CPU per step: SSE is %.2fx faster\n",
                    sse, plain, plain / sse);
    }
    return 0;
}
