#include "tests/e2e/x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace e2e {

PrivateXServer::PrivateXServer() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // The child: only async-signal-safe work until exec. The server dies
        // with the test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(ready[1], 3);  // the display number comes on descriptor 3
        const int nullFile = open("/dev/null", O_RDWR);
        dup2(nullFile, STDIN_FILENO);
        dup2(nullFile, STDOUT_FILENO);
        dup2(nullFile, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               "+extension", "GLX", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (pid_ < 0) {
        close(ready[0]);
        return;
    }
    // Blocks until the number or the end of the pipe: no fixed wait.
    std::string number;
    char c = 0;
    for (;;) {
        const ssize_t got = read(ready[0], &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(ready[0]);
    if (!number.empty()) {
        display_ = ":" + number;
    }
}

PrivateXServer::~PrivateXServer() { kill(); }

void PrivateXServer::freeze() {
    if (pid_ > 0) {
        ::kill(pid_, SIGSTOP);
    }
}

void PrivateXServer::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

}  // namespace e2e
