// A display that behaves like a busy X server: it turns the first
// connection away and passes every later one through to the real display,
// byte for byte. It listens on a display number of its own (with the lock
// file X servers honour, so no server starting meanwhile takes the number).
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class BusyDisplay {
public:
    // realDisplay: ":N" of a local server listening on /tmp/.X11-unix/XN.
    explicit BusyDisplay(const std::string& realDisplay);
    ~BusyDisplay();
    BusyDisplay(const BusyDisplay&) = delete;
    BusyDisplay& operator=(const BusyDisplay&) = delete;

    // ":M", or "" when no display number could be taken.
    const std::string& display() const { return display_; }
    int turnedAway() const { return turnedAway_; }
    int passedThrough() const { return passedThrough_; }

private:
    void accept();
    void relay(int client);

    std::string realSocket_;
    std::string display_;
    std::string socketPath_;
    std::string lockPath_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<int> turnedAway_{0};
    std::atomic<int> passedThrough_{0};
    std::vector<std::thread> relays_;
    std::thread acceptor_;
};

}  // namespace e2e
