#include "platform/sdl_gl/interrupt_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sdl_gl/removal_registry.h"

namespace sdlgl {
namespace {

constexpr int kProcessSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kBoxSignals[] = {SIGINT, SIGTERM};

// The process's watch. The pipe is never read: once a byte is in it, its
// read end stays readable, so every waiter sees the request, however many.
int g_processPipe[2] = {-1, -1};
volatile sig_atomic_t g_terminationRequested = 0;
// Set when the orderly path has seen the request (terminationRequested gave
// true): the program is not stuck, only on its way out.
std::atomic<bool> g_requestSeen{false};
TerminationPolicy g_policy = {};

// How long an orderly end that has seen the request may take in all, from
// the signal. A plain build ends well within the grace; a sanitizer build's
// exit checks the whole heap for leaks, which takes seconds, and is given
// that long so that the check is not cut short.
#ifdef VANDRETH_SANITIZED_BUILD
constexpr auto kSeenRequestLimit = std::chrono::seconds(10);
#else
constexpr auto kSeenRequestLimit = std::chrono::milliseconds(0);
#endif

// A box's own watch, when the process has none.
int g_boxPipe[2] = {-1, -1};
volatile sig_atomic_t g_boxInterrupted = 0;
struct sigaction g_previous[2];

void notify(int pipeWriteEnd) {
    const char byte = 1;
    // The pipe is non-blocking; a full pipe is readable already.
    ssize_t written = write(pipeWriteEnd, &byte, 1);
    (void)written;
}

void onProcessSignal(int) {
    g_terminationRequested = 1;
    notify(g_processPipe[1]);
}

void onBoxSignal(int) {
    g_boxInterrupted = 1;
    notify(g_boxPipe[1]);
}

// Runs detached until the process ends; uses only state that needs no
// destruction, so the process may exit around it.
void watchdog() {
    struct pollfd wait = {g_processPipe[0], POLLIN, 0};
    while (poll(&wait, 1, -1) != 1) {
    }
    const auto signalled = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(g_policy.grace);
    if (g_requestSeen.load()) {
        std::this_thread::sleep_until(signalled +
                                      std::max<std::chrono::steady_clock::duration>(g_policy.grace, kSeenRequestLimit));
    }
    removeRegisteredPaths();
    if (g_policy.announcement != nullptr) {
        const char* text = g_policy.announcement;
        size_t length = 0;
        while (text[length] != '\0') {
            ++length;
        }
        ssize_t written = write(STDERR_FILENO, text, length);
        (void)written;
    }
    _exit(g_policy.exitCode);
}

void install(const int* signals, int count, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < count; ++i) {
        sigaction(signals[i], &action, previous != nullptr ? &previous[i] : nullptr);
    }
}

}  // namespace

void watchForTermination(const TerminationPolicy& policy) {
    if (g_processPipe[0] >= 0 || pipe2(g_processPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_policy = policy;
    install(kProcessSignals, 4, onProcessSignal, nullptr);
    // A signal that came before the thread runs is waiting in the pipe.
    try {
        std::thread(watchdog).detach();
    } catch (...) {
        // No thread: the handlers still hand the request to the orderly path.
    }
}

bool terminationRequested() {
    if (g_terminationRequested == 0) {
        return false;
    }
    g_requestSeen.store(true);
    return true;
}

int terminationFd() { return g_processPipe[0]; }

InterruptWatch::InterruptWatch() {
    if (g_processPipe[0] >= 0) {
        return;
    }
    ownHandlers_ = true;
    g_boxInterrupted = 0;
    if (pipe2(g_boxPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_boxPipe[0] = g_boxPipe[1] = -1;
    }
    install(kBoxSignals, 2, onBoxSignal, g_previous);
}

InterruptWatch::~InterruptWatch() {
    if (!ownHandlers_) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        sigaction(kBoxSignals[i], &g_previous[i], nullptr);
    }
    for (int& end : g_boxPipe) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }
}

int InterruptWatch::fd() const { return ownHandlers_ ? g_boxPipe[0] : terminationFd(); }

bool InterruptWatch::interrupted() const { return ownHandlers_ ? g_boxInterrupted != 0 : terminationRequested(); }

}  // namespace sdlgl
