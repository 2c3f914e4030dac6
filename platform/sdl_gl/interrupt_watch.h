// Ending the process on SIGINT, SIGTERM, SIGHUP and SIGQUIT, at any moment.
//
// The process's watch (watchForTermination, installed first thing in main):
// a signal marks the process as asked to end and makes fd() readable for
// good. The orderly path reads that: the message loop hands it to the
// application's window as a close request, and a message box that is up
// closes at once. A signal cannot pull a thread out of the GL driver or out
// of a read from a display that does not answer, so a watchdog thread, woken
// by the same pipe, gives the orderly path a short grace and then removes
// the registered temporary paths (removal_registry.h) and ends the process
// with the policy's exit code, running nothing else. The display's windows,
// boxes included, go with the process's X connections. Once the orderly path
// has asked for the request (terminationRequested gave true), it is known
// to be running rather than stuck, and the watchdog waits longer (a few
// seconds) before it cuts it short: a sanitizer build's exit alone, which
// checks the heap for leaks, can take longer than the grace.
//
// InterruptWatch: what a message box waits on while it is up. Under the
// process's watch it is that watch; without one (a test that shows boxes in
// its own process) it replaces the SIGINT and SIGTERM handlers for its
// lifetime and puts the previous ones back afterwards.
#pragma once

#include <chrono>

namespace sdlgl {

struct TerminationPolicy {
    // How long the orderly path may take before the watchdog ends the process.
    std::chrono::milliseconds grace;
    int exitCode;
    // Written on standard error when the watchdog ends the process; may be null.
    const char* announcement;
};

// Installs the handlers and starts the watchdog (once per process; later
// calls change nothing). Signal dispositions set earlier are replaced.
void watchForTermination(const TerminationPolicy& policy);

// True once a termination signal has come under the process's watch; a
// true answer also tells the watchdog that the orderly path has seen it.
bool terminationRequested();
// Readable once a termination signal has come under the process's watch;
// -1 without one.
int terminationFd();

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Readable once a termination signal has come; -1 when no pipe could be made.
    int fd() const;
    bool interrupted() const;

private:
    bool ownHandlers_ = false;
};

}  // namespace sdlgl
