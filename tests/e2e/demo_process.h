// The demo binary run as a child process: in a folder of the test's
// choosing, with or without a display, its standard error kept in a file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

class DemoProcess {
public:
    struct Options {
        std::string workingDirectory;
        bool withDisplay = true;  // false: DISPLAY and WAYLAND_DISPLAY unset
        std::string display;      // the X display to use instead of $DISPLAY (":N")
        // The frame counter (frame_counter_preload.cpp) to preload, so that
        // framesPresented() can tell how far the demo has drawn; "" for none.
        std::string frameCounter;
        // Standard error a pipe that nobody reads any more (its reader has
        // gone), instead of the file standardError() reads.
        bool standardErrorUnread = false;
        // A standard descriptor (0, 1 or 2) the child starts with closed, as a
        // launcher may start it; -1 for none.
        int closedDescriptor = -1;
        // Variables set for the child, "NAME=value", after all of the above.
        std::vector<std::string> environment;
        // The child may not bypass file permissions even when run by root,
        // so that a file of mode 000 is unreadable to it as to anyone else.
        bool withoutPermissionOverride = false;
    };

    // Starts the binary; started() is false when it could not be.
    DemoProcess(const std::string& binary, const Options& options);
    // Kills the child if it is still running.
    ~DemoProcess();
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // True while the child has not ended (reaps it when it has).
    bool running();
    // Sends a signal to the child.
    void signal(int number);
    // Waits up to timeout for the end; true when it ended. exitCode() is then
    // its exit status, or -1 when a signal ended it (termSignal() tells which).
    bool waitForExit(std::chrono::milliseconds timeout);
    int exitCode() const { return exitCode_; }
    // Frames presented so far (with a frame counter; else 0).
    unsigned long framesPresented() const;
    int termSignal() const { return termSignal_; }
    // True once the child handles the signal (its disposition is a handler).
    bool handles(int signal) const;
    // The child's resident memory now, in kilobytes; 0 when it cannot be read.
    long residentKilobytes() const;
    // The child's peak resident memory, its own children's included, in
    // kilobytes; 0 until it has ended.
    long peakResidentKilobytes() const { return peakResidentKilobytes_; }
    std::string standardError() const;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int exitCode_ = -1;
    int termSignal_ = 0;
    long peakResidentKilobytes_ = 0;
    std::string stderrPath_;
    std::string framesPath_;
};

// A new empty folder under the current directory, named after the test.
std::string makeFolder(const std::string& name);
void copyFile(const std::string& from, const std::string& to);

}  // namespace e2e
