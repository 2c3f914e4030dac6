// An Xvfb server of a test's own, for tests that take the display away from
// the demo: killing the shared one would take the test's own connection too.
// It runs with the same screen as scripts/with_xvfb.sh gives (1280 x 1024,
// 24 bits, GLX) on a display number of its own choosing.
#pragma once

#include <sys/types.h>

#include <string>

namespace e2e {

class PrivateXServer {
public:
    // Starts the server and waits until it accepts connections (it writes its
    // display number when it does; a server that fails closes the pipe).
    PrivateXServer();
    // Kills it if it still runs.
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or "" when the server did not start.
    const std::string& display() const { return display_; }
    // The display goes away at once, as when a server crashes.
    void kill();
    // The server stops answering but keeps its socket: new connections are
    // accepted by the system and then wait for ever, as with a hung server.
    void freeze();

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace e2e
