// The demo's start-up, tried first in a hidden copy of itself.
//
// The GL driver compiles an effect's stages when they are linked and when
// they are first drawn with, and cannot be interrupted; some effects that
// pass the loader's weighing still take minutes and hundreds of megabytes
// there (many loops, long switches, a geometry stage that emits much, a
// shader that loops for long at run time). So before the demo builds its
// effect, it starts itself again as a probe: a child process that runs the
// whole start-up and first frame in a window that is never shown, shows no
// box, and ends as soon as that frame is presented. The demo waits for it
// within a budget of processor time and resident memory it controls, and
// refuses the effect as too costly when the probe runs over. The probe
// fills the driver's shader cache, so the demo's own compile is then
// mostly answered from it.
#pragma once

#include <string>

namespace sdlgl {

// Called first thing in the demo's main(): in the probe child this switches
// the platform to probe behaviour; in the demo it starts the probe at once,
// so that the child's start-up runs beside the demo's own until the demo
// loads its effect. Tools that never call it run no probe.
void setUpStartUpProbe();

// True in the probe child: windows stay hidden, a message box ends the
// child as a failed start-up, the first presented frame ends it as a
// success.
bool isStartUpProbe();
// Ends the probe child: after its first frame, or at its first box.
[[noreturn]] void endStartUpProbe(bool presented);
// The environment variable that makes a process the probe child.
const char* startUpProbeVariable();

// What one probe run found.
enum class ProbeVerdict {
    Presented,      // the first frame was presented within the budget
    StartUpFailed,  // the child's start-up failed (a box) or the child died
    TooSlow,        // processor time or wall time ran over
    TooLarge,       // resident memory ran over
    Interrupted,    // SIGINT or SIGTERM came to this process meanwhile
    NotRun,         // the child could not be started
};

struct ProbeBudget {
    // Processor time of the whole child, every thread: unlike wall time it
    // does not grow when other programs share the processor.
    double processorSeconds = 2.0;
    // A child that sleeps instead of computing is ended too.
    double wallSeconds = 20.0;
    // Samples come every 10 ms, and a driver can grow by 1 GB a second: the
    // child may pass this by some 60 MB before it is stopped, which with the
    // demo's own 80 MB stays under 512 MB.
    long residentKilobytes = 320L * 1024;
};

struct ProbeResult {
    ProbeVerdict verdict = ProbeVerdict::NotRun;
    double processorSeconds = 0;
    double wallSeconds = 0;
    long peakResidentKilobytes = 0;
};

// A probe child on its way: its process, or -1 when none could be started.
struct ProbeChild {
    int pid = -1;
    double startSeconds = 0;  // on the steady clock
};
// Starts binary as a probe child in the current folder.
ProbeChild startStartUpProbe(const char* binary);
// Waits for the child's verdict within budget, counted from its start; the
// child is killed and reaped before this returns.
ProbeResult awaitStartUpProbe(const ProbeChild& child, const ProbeBudget& budget);
// Both in one.
ProbeResult runStartUpProbe(const char* binary, const ProbeBudget& budget);

// The loader's question, before the driver sees the effect: true when this
// process runs no probe or the probe presented its first frame (or failed
// in a way the demo's own load will report); false with a message when the
// effect is too costly or start-up was interrupted. Runs the probe once.
bool startUpProbeAllows(const std::string& file, std::string& message);

}  // namespace sdlgl
