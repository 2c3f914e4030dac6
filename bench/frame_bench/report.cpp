/*
 * Prints the benchmark's report to standard output from samples that have already been gathered.
 * printEnvironment describes the GL renderer and the run settings. printResults prints the
 * full-frame figures, the phase table, the per-stretch table and the coverage counts, then checks
 * the three targets. Each timing row shows the wall-clock median, its 10th and 90th percentiles
 * and the process-CPU median, using the column layout shared by printHeading and printRow.
 * printEnvironment calls glGetString, so it needs a current GL context; printResults only reads
 * the BenchResults it is given.
 */
#include "bench/frame_bench/report.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "sim/light_field.h"

namespace {

// Targets for this machine. The whole frame's (half the time of the frame
// before light culling) is measured by timing the capture tool of both
// builds one after the other; see docs/PERFORMANCE.md.
constexpr double kTargetSubmissionMilliseconds = 1.0;
// Upper bound on the wall median of the per-frame ratio of lighting time to the naive fill limit;
// printResults checks phases.naiveRatio against it.
constexpr double kTargetNaiveFillRatio = 0.35;
// Upper bound on the mean number of rasterised fragments per pixel covered by the spheres of
// lights that light anything; it is checked only when silhouetteOfLighting has samples.
constexpr double kTargetRasterisedPerLitSilhouette = 2.0;

// glGetString can return null (no current context, or a GL error), so a fixed placeholder stands
// in and printf never receives a null string for %s.
const char* glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "(unknown)";
}

void printHeading(const char* title) {
    // An empty title prints only the column header, which is what printFrames uses after printing
    // its own heading line.
    if (title[0] != '\0') {
        std::printf("%s\n", title);
    }
    // The first column is left blank and padded to 36, the same width printRow gives its labels,
    // so the headers sit above the numbers.
    std::printf("  %-36s %10s %10s %10s %12s\n", "", "wall ms", "p10", "p90", "process CPU");
}

// The wall-clock median with its spread, and the CPU-time median.
void printRow(const char* label, const TimeSamples& samples, const char* unit = "ms") {
    // The unit goes only after the CPU column; ratio rows pass "x", and every other row keeps the
    // default "ms".
    std::printf("  %-36s %10.3f %10.3f %10.3f %9.3f %s\n", label, samples.wall.median(), samples.wall.percentile(0.1),
                samples.wall.percentile(0.9), samples.cpu.median(), unit);
}

void printFrames(const BenchResults& results) {
    const TimeSamples& frames = results.frames;
    std::printf("Full frame (g_main.frame(): step + draw + Present), %zu frames back to back, medians:\n",
                frames.wall.count());
    printHeading("");
    printRow("frame", frames);
    // Two rates: the reciprocal of the median frame (a 4 ms median gives 250 frames/s), and frames
    // over the whole loop's milliseconds, which also counts the slow frames the median skips (1000
    // frames in 5000 ms gives 200 frames/s).
    std::printf("  frame rate: %.1f frames/s (median frame); %.1f frames/s over the whole loop\n\n",
                1000.0 / frames.wall.median(),
                1000.0 * static_cast<double>(frames.wall.count()) / results.frameLoopMilliseconds);
}

void printPhases(const PhaseSamples& phases) {
    printHeading("Phases of a frame, each drained with glFinish, medians over the same frames:");
    printRow("motion step (stepLights)", phases.step);
    printRow("submission (drawFrame)", phases.submission);
    std::printf("  %-36s %10.3f ms of that thread's CPU\n", "  of which the submitting thread",
                phases.submissionThreadCpu.median());
    printRow("GPU work (glFinish after drawFrame)", phases.gpu);
    printRow("Present (+ glFinish)", phases.present);
    // This adds medians taken phase by phase, so it is not the median of per-frame totals and need
    // not match the full-frame median printed above.
    const double wallSum = phases.step.wall.median() + phases.submission.wall.median() + phases.gpu.wall.median() +
                           phases.present.wall.median();
    const double cpuSum = phases.step.cpu.median() + phases.submission.cpu.median() + phases.gpu.cpu.median() +
                          phases.present.cpu.median();
    std::printf("  %-36s %10.3f ms (%.1f frames/s); process CPU %.3f ms\n\n", "sum of the medians", wallSum,
                1000.0 / wallSum, cpuSum);

    printHeading("Lighting pass and its fill limits (fixed light + 2048 volumes), after the same frames:");
    printRow("lighting pass (effect pass 3)", phases.lighting);
    printRow("fill limit of the sprites drawn", phases.fill);
    printRow("naive fill limit (all, no depth test)", phases.naiveFill);
    // The ratio rows are medians of per-frame ratios, so they need not equal the lighting median
    // divided by a fill median.
    printRow("ratio lighting / naive, per frame", phases.naiveRatio, "x");
    printRow("ratio lighting / fill, per frame", phases.ratio, "x");
    std::printf(
        "  (fill limits: the same sprites in a constant colour under the same states; the naive one with\n"
        "   nothing culled and no depth test, every light's sprite covering its whole projected sphere)\n\n");
}

void printStretches(const StretchSamples& stretches) {
    printHeading("The frame's passes one by one, each drained with glFinish, medians:");
    double wallSum = 0.0;
    double cpuSum = 0.0;
    // Goes through every Stretch in enum order, so the rows follow the frame's drawing order;
    // Count is only the bound and gets no row.
    for (std::size_t index = 0; index < static_cast<std::size_t>(Stretch::Count); ++index) {
        const Samples& wall = stretches.wall[index];
        const Samples& cpu = stretches.cpu[index];
        std::printf("  %-36s %10.3f %10.3f %10.3f %9.3f ms\n", stretchName(static_cast<Stretch>(index)), wall.median(),
                    wall.percentile(0.1), wall.percentile(0.9), cpu.median());
        wallSum += wall.median();
        cpuSum += cpu.median();
    }
    std::printf("  %-36s %10.3f ms; process CPU %.3f ms\n", "sum of the medians", wallSum, cpuSum);
    // The note appears only when some frames were dropped, so the reader knows the medians come
    // from fewer frames than the other tables.
    if (stretches.unmatchedFrames > 0) {
        std::printf("  note: %d frames began their passes in another order and were left out\n",
                    stretches.unmatchedFrames);
    }
    std::printf("\n");
}

void printCoverage(const CoverageSamples& coverage, const PhaseSamples& phases) {
    // With no rasterised samples there is nothing to divide by, so the whole coverage section is
    // skipped.
    if (coverage.rasterised.empty()) {
        return;
    }
    const double rasterised = coverage.rasterised.mean();
    const double passing = coverage.depthPassing.mean();
    std::printf("Coverage, mean of %zu sampled frames (fragments or pixels per frame):\n", coverage.rasterised.count());
    std::printf("  %-36s %10.0f\n", "rasterised (depth test off)", rasterised);
    std::printf("  %-36s %10.0f  (rasterised / this = %.3f)\n", "rasterised without culling",
                coverage.naiveRasterised.mean(), rasterised / coverage.naiveRasterised.mean());
    std::printf("  %-36s %10.0f  (%.1f %% of rasterised)\n", "passing the depth test", passing,
                100.0 * passing / rasterised);
    // The silhouette breakdown has its own samples and is printed only when they exist; the rows
    // after this block need only the rasterised and depth-passing means.
    if (!coverage.silhouette.empty()) {
        const double silhouette = coverage.silhouette.mean();
        std::printf("  %-36s %10.0f  (rasterised / this = %.3f)\n", "inside the projected spheres", silhouette,
                    rasterised / silhouette);
        std::printf("  %-36s %10.0f  (%.1f %% of those passing the depth test)\n", "lit (surface inside a sphere)",
                    coverage.lit.mean(), 100.0 * coverage.lit.mean() / passing);
        std::printf("  %-36s %10.0f  (surface in front of the sphere)\n", "passing but unlit: in front",
                    coverage.inFront.mean());
        std::printf("  %-36s %10.0f  (behind the sphere, short of its far plane)\n", "passing but unlit: behind",
                    coverage.behind.mean());
        // The denominator is kLightCount + 1, which counts the fixed light together with the
        // moving lights.
        std::printf("  %-36s %10.0f  of %d\n", "lights on screen", coverage.lightsOnScreen.mean(), kLightCount + 1);
        std::printf(
            "  %-36s %10.0f  (their spheres cover %.0f pixels, %.1f %% of all;\n"
            "  %-36s %10s   rasterised / those pixels = %.3f)\n",
            "lights lighting any pixel", coverage.lightsLighting.mean(), coverage.silhouetteOfLighting.mean(),
            100.0 * coverage.silhouetteOfLighting.mean() / silhouette, "", "",
            rasterised / coverage.silhouetteOfLighting.mean());
    }
    // Milliseconds times 1e6 gives nanoseconds; for example, 2 ms of CPU over 1,000,000 rasterised
    // fragments prints 2.00 ns.
    std::printf("  %-36s %10.2f ns of CPU per rasterised fragment\n", "fill limit",
                phases.fill.cpu.median() * 1e6 / rasterised);
    // The lighting pass's CPU beyond the fill pass's CPU, spread over the fragments that pass the
    // depth test, estimates the cost of the shading alone.
    std::printf("  %-36s %10.2f ns of CPU per fragment passing the depth test\n", "lighting shading beyond the fill",
                (phases.lighting.cpu.median() - phases.fill.cpu.median()) * 1e6 / passing);
    if (!coverage.queriesAgree) {
        std::printf("  note: the lighting pass and the fill pass passed different fragment counts\n");
    }
    std::printf("\n");
}

}  // namespace

void printEnvironment(const BenchOptions& options) {
    std::printf("GL renderer: %s\nGL version:  %s\n", glText(GL_RENDERER), glText(GL_VERSION));
    // The environment variable is printed as it stands, or as "(unset)", next to the processor
    // count so the thread setting can be compared with the machine.
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("LP_NUM_THREADS: %s; processors online: %ld\n", threads != nullptr ? threads : "(unset)",
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("640 x 480, %d lights, vsync off; warm-up %d frames\n", kLightCount, options.warmup);
    // Flushing makes the environment lines appear at once, even when stdout is a pipe or file and
    // would otherwise hold them in a buffer.
    std::fflush(stdout);
}

void printResults(const BenchResults& results) {
    // The sections print in a fixed order, with the load average bracketing them so any other work
    // on the machine during the run shows up.
    std::printf("load average at start: %s\n\n", results.loadAtStart.c_str());
    printFrames(results);
    printPhases(results.phases);
    printStretches(results.stretches);
    printCoverage(results.coverage, results.phases);

    const PhaseSamples& phases = results.phases;
    // The submission and naive-ratio targets are judged on wall medians; the naive ratio's CPU
    // median is printed for comparison only.
    const double submission = phases.submission.wall.median();
    const double naiveRatio = phases.naiveRatio.wall.median();
    std::printf("Targets:\n");
    std::printf("  submission (drawFrame) <= %.1f ms: %s (%.3f ms)\n", kTargetSubmissionMilliseconds,
                submission <= kTargetSubmissionMilliseconds ? "met" : "MISSED", submission);
    std::printf("  lighting pass <= %.2f x naive fill limit: %s (%.3f wall, %.3f process CPU)\n", kTargetNaiveFillRatio,
                naiveRatio <= kTargetNaiveFillRatio ? "met" : "MISSED", naiveRatio, phases.naiveRatio.cpu.median());
    const CoverageSamples& coverage = results.coverage;
    if (!coverage.silhouetteOfLighting.empty()) {
        // Uses means rather than medians, matching the coverage section; for example, 300,000
        // rasterised over 200,000 lit-sphere pixels gives 1.5, which meets the 2.0 target.
        const double perLit = coverage.rasterised.mean() / coverage.silhouetteOfLighting.mean();
        std::printf("  rasterised <= %.1f x the pixels of the lights that light any: %s (%.3f)\n",
                    kTargetRasterisedPerLitSilhouette, perLit <= kTargetRasterisedPerLitSilhouette ? "met" : "MISSED",
                    perLit);
    }
    std::printf("load average at end: %s\n", results.loadAtEnd.c_str());
}
