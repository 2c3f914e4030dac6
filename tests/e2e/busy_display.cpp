/*
 * Implements BusyDisplay. The constructor claims a display number from 300 to 399 by creating its
 * lock file exclusively and binding a listening socket, then starts the acceptor thread. The
 * acceptor closes the first client and gives each later one a relay thread, which copies bytes and
 * passed descriptors both ways between the client and the real server's socket. One byte written
 * to the stop pipe wakes every poll, so the destructor can join the acceptor, then the relays,
 * then remove the socket and the lock file.
 */
#include "tests/e2e/busy_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace e2e {
namespace {

int unixSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The zeroed record and the copy limit of one less than the buffer keep a too-long path
    // terminated, though cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    return address;
}

// Copies what is available from one socket to the other, with the file
// descriptors that come with it (X clients pass shared memory that way);
// false at the end.
bool pass(int from, int to) {
    char buffer[65536];
    // Holds up to 16 passed descriptors from one receive.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
    iovec data = {buffer, sizeof(buffer)};
    msghdr message = {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    // Zero means the peer ended the stream and negative an error; either ends the relay.
    const ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    if (got <= 0) {
        return false;
    }
    data.iov_len = static_cast<std::size_t>(got);
    msghdr out = {};
    out.msg_iov = &data;
    out.msg_iovlen = 1;
    if (message.msg_controllen > 0) {
        out.msg_control = control;
        out.msg_controllen = message.msg_controllen;
    }
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a partial send counts as
    // failure.
    const bool sent = sendmsg(to, &out, MSG_NOSIGNAL) == got;
    // The received descriptors are this process's own copies, and sending passes duplicates on, so
    // they are closed here either way. For example, two descriptors give cmsg_len - CMSG_LEN(0) =
    // 8 bytes, which is a count of 2.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
            const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int descriptor = -1;
                std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
                close(descriptor);
            }
        }
    }
    return sent;
}

}  // namespace

BusyDisplay::BusyDisplay(const std::string& realDisplay)
    : realSocket_("/tmp/.X11-unix/X" + realDisplay.substr(realDisplay.find(':') + 1)) {
    // Without the pipe, listener_ stays -1, display_ stays empty and no thread starts.
    if (pipe2(stop_, O_CLOEXEC) != 0) {
        return;
    }
    // A free number: its lock file taken first, as an X server would.
    for (int number = 300; number < 400 && listener_ < 0; ++number) {
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        // O_EXCL fails when the lock exists, so a number held by another server is skipped.
        const int lockFile = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lockFile < 0) {
            continue;
        }
        char pid[16];
        // Writes the pid right-aligned in ten characters, then a newline: 11 bytes.
        const int length = std::snprintf(pid, sizeof(pid), "%10d\n", static_cast<int>(getpid()));
        const bool written = write(lockFile, pid, static_cast<std::size_t>(length)) == length;
        close(lockFile);
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        const int listener = unixSocket();
        const sockaddr_un address = addressOf(path);
        if (written && listener >= 0 &&
            bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(listener, 8) == 0) {
            listener_ = listener;
            lockPath_ = lock;
            socketPath_ = path;
            display_ = ":" + std::to_string(number);
        } else {
            if (listener >= 0) {
                close(listener);
            }
            // On failure the lock is removed so the number stays free, and the loop tries the next
            // one.
            unlink(lock.c_str());
        }
    }
    if (listener_ >= 0) {
        acceptor_ = std::thread([this] { accept(); });
    }
}

BusyDisplay::~BusyDisplay() {
    if (stop_[1] >= 0) {
        const char byte = 1;
        // The byte is never read, so stop_[0] stays readable for the acceptor and for every relay.
        ssize_t written = write(stop_[1], &byte, 1);
        (void)written;
    }
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    // The acceptor alone appends to relays_, and it has been joined by now.
    for (std::thread& relay : relays_) {
        relay.join();
    }
    if (listener_ >= 0) {
        close(listener_);
        unlink(socketPath_.c_str());
        unlink(lockPath_.c_str());
    }
    for (int end : stop_) {
        if (end >= 0) {
            close(end);
        }
    }
}

void BusyDisplay::accept() {
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) {
            return;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        // Only the first accepted client is closed unanswered, so turnedAway_ never goes above 1.
        if (turnedAway_ == 0) {
            ++turnedAway_;
            close(client);
            continue;
        }
        ++passedThrough_;
        // The relay thread owns client and closes it.
        relays_.emplace_back([this, client] { relay(client); });
    }
}

void BusyDisplay::relay(int client) {
    const int server = unixSocket();
    const sockaddr_un address = addressOf(realSocket_);
    if (server >= 0 && connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        for (;;) {
            pollfd waits[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(waits, 3, -1) < 0 || (waits[2].revents & POLLIN) != 0) {
                break;
            }
            // POLLHUP also calls pass, whose recvmsg then returns 0 and ends the relay.
            if ((waits[0].revents & (POLLIN | POLLHUP)) != 0 && !pass(client, server)) {
                break;
            }
            if ((waits[1].revents & (POLLIN | POLLHUP)) != 0 && !pass(server, client)) {
                break;
            }
        }
    }
    if (server >= 0) {
        close(server);
    }
    close(client);
}

}  // namespace e2e
