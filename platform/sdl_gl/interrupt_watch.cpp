#include "platform/sdl_gl/interrupt_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace sdlwin {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// One box is up at a time, so one watch: its pipe and what it replaced.
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_interrupted = 0;
struct sigaction g_previous[2];

void onSignal(int) {
    g_interrupted = 1;
    const char byte = 1;
    ssize_t written = write(g_pipe[1], &byte, 1);  // the pipe is non-blocking; one byte is enough
    (void)written;
}

}  // namespace

InterruptWatch::InterruptWatch() {
    g_interrupted = 0;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

InterruptWatch::~InterruptWatch() {
    for (int i = 0; i < 2; ++i) {
        sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    for (int& end : g_pipe) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }
}

int InterruptWatch::fd() const { return g_pipe[0]; }

bool InterruptWatch::interrupted() const { return g_interrupted != 0; }

}  // namespace sdlwin
