// SIGINT and SIGTERM while a modal message box is up. The rest of the time
// SDL's own handlers turn them into a quit request that the message loop
// reads (a WM_CLOSE for the window); but a box waits for its answer, not
// for the loop, so while one is up the signals must close it at once.
//
// The watch replaces the handlers of both signals for its lifetime and puts
// the previous ones back afterwards. A signal makes fd() readable, which
// the box's wait includes.
#pragma once

namespace sdlwin {

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Readable once SIGINT or SIGTERM has come; -1 when no pipe could be made.
    int fd() const;
    bool interrupted() const;
};

}  // namespace sdlwin
