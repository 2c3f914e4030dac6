// Which side of the start-up probe this process is (start_up_probe.h): the
// demo that runs it, the child that is it, or neither (tools); and what the
// demo makes of the verdict.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl_gl/start_up_probe.h"

namespace sdlgl {
namespace {

// Set in the child's environment only; read once, before anything else.
constexpr const char* kProbeVariable = "VANDRETH_START_UP_PROBE";

enum class Role { None, Armed, Child };
Role g_role = Role::None;
// The demo's probe child, until its verdict is taken.
ProbeChild g_child;

// A demo that ends before it loads its effect (no display, say) ends the
// probe too, so that no child outlives it even for a moment.
void endUnansweredProbe() {
    if (g_child.pid > 0) {
        awaitStartUpProbe(g_child, ProbeBudget{0, 0, 0});
        g_child.pid = -1;
    }
}

// A quit request for the message loop, as SDL's own signal handlers make
// one: the signal the probe's wait took in is not lost.
void passQuitOn() {
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event event = {};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
}

}  // namespace

void setUpStartUpProbe() {
    const char* value = std::getenv(kProbeVariable);
    if (value != nullptr && std::strcmp(value, "1") == 0) {
        g_role = Role::Child;
    } else {
        g_role = Role::Armed;
        g_child = startStartUpProbe("/proc/self/exe");
        std::atexit(endUnansweredProbe);
    }
}

bool isStartUpProbe() { return g_role == Role::Child; }

void endStartUpProbe(bool presented) {
    // No teardown: the process ends here, and its X connection and GL
    // context go with it.
    _exit(presented ? 0 : 3);
}

namespace {

// Once per process: the first effect is the one start-up loads.
bool takeStartedProbe(ProbeChild& child) {
    if (g_role != Role::Armed || g_child.pid <= 0) {
        return false;
    }
    g_role = Role::None;
    child = g_child;
    g_child.pid = -1;
    return true;
}

}  // namespace

bool startUpProbeAllows(const std::string& file, std::string& message) {
    ProbeChild child;
    if (!takeStartedProbe(child)) {
        return true;
    }
    const ProbeBudget budget;
    const ProbeResult result = awaitStartUpProbe(child, budget);
    char figures[160];
    switch (result.verdict) {
    case ProbeVerdict::Presented:
    case ProbeVerdict::StartUpFailed:
    case ProbeVerdict::NotRun:
        // The demo's own load reports whatever went wrong, as without a probe.
        return true;
    case ProbeVerdict::TooSlow:
        std::snprintf(figures, sizeof figures,
                      "its first frame was not drawn after %.1f s of processor time (%.1f s in all) in a trial run",
                      result.processorSeconds, result.wallSeconds);
        break;
    case ProbeVerdict::TooLarge:
        std::snprintf(figures, sizeof figures, "a trial run of its start-up took more than %ld MB of memory",
                      budget.residentKilobytes / 1024);
        break;
    case ProbeVerdict::Interrupted:
        passQuitOn();
        message = file + ": start-up was interrupted";
        return false;
    }
    message = file + ": the effect is too costly: " + figures;
    return false;
}

const char* startUpProbeVariable() { return kProbeVariable; }

}  // namespace sdlgl
