#include "platform/sdl_gl/display_answer.h"

#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl_gl/interrupt_watch.h"

namespace sdlgl {
namespace {

using Clock = std::chrono::steady_clock;

enum class Verdict { Answers, Silent, Unreachable };

struct DisplayAddress {
    bool local = false;  // the server's socket in /tmp/.X11-unix
    std::string host;
    int number = -1;
};

// "[host]:N[.S]"; "unix" as host means the local socket, as for Xlib.
bool parse(const char* name, DisplayAddress& address) {
    if (name == nullptr) {
        return false;
    }
    const std::string text = name;
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size() || (colon > 0 && text[colon - 1] == ':')) {
        return false;  // no number, or DECnet's "::"
    }
    address.host = text.substr(0, colon);
    if (address.host.find('/') != std::string::npos) {
        return false;  // a protocol or a socket path: left to Xlib
    }
    char* end = nullptr;
    const long number = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (end == text.c_str() + colon + 1 || (*end != '\0' && *end != '.') || number < 0 || number > 60000) {
        return false;
    }
    address.number = static_cast<int>(number);
    address.local = address.host.empty() || address.host == "unix";
    return true;
}

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// False at the deadline, and as soon as a termination signal has come (its
// pipe is watched too, so one that comes just before the wait counts): the
// person asked to end, so the program stops waiting and takes its orderly
// way out, as without a display.
bool waitFor(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd wait[2] = {{socket, events, 0}, {terminationFd(), POLLIN, 0}};
        const nfds_t count = wait[1].fd >= 0 ? 2 : 1;
        const int ready = poll(wait, count, remainingMs(deadline));
        if (terminationRequested()) {
            return false;
        }
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Connects without blocking past the deadline; the socket is non-blocking.
Verdict connectWithin(int socket, const sockaddr* address, socklen_t length, Clock::time_point deadline) {
    if (connect(socket, address, length) == 0) {
        return Verdict::Answers;
    }
    if (errno != EINPROGRESS && errno != EAGAIN) {
        return Verdict::Unreachable;
    }
    if (!waitFor(socket, POLLOUT, deadline)) {
        return Verdict::Silent;
    }
    int error = 0;
    socklen_t size = sizeof(error);
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        return Verdict::Unreachable;
    }
    return Verdict::Answers;
}

// The connection setup without authorisation: any server replies to it, if
// only to refuse.
Verdict askForSetup(int socket, Clock::time_point deadline) {
    const std::uint16_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    const std::uint16_t major = 11;
    unsigned char request[12] = {};
    request[0] = littleEndian ? 'l' : 'B';
    std::memcpy(request + 2, &major, sizeof(major));
    if (send(socket, request, sizeof(request), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(request))) {
        return Verdict::Answers;  // closed already: the server reacted
    }
    return waitFor(socket, POLLIN, deadline) ? Verdict::Answers : Verdict::Silent;
}

Verdict tryAddress(int family, const sockaddr* address, socklen_t length, Clock::time_point deadline) {
    const int socket = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return Verdict::Unreachable;
    }
    Verdict verdict = connectWithin(socket, address, length, deadline);
    if (verdict == Verdict::Answers) {
        verdict = askForSetup(socket, deadline);
    }
    close(socket);
    return verdict;
}

// The abstract socket first, then the file, as Xlib tries them.
Verdict tryLocal(int number, Clock::time_point deadline) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (const bool abstract : {true, false}) {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.c_str(), path.size());
        const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        const Verdict verdict = tryAddress(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, deadline);
        if (verdict != Verdict::Unreachable) {
            return verdict;
        }
    }
    return Verdict::Unreachable;
}

Verdict tryNetwork(const std::string& host, int number, Clock::time_point deadline) {
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + number);
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
        return Verdict::Unreachable;
    }
    Verdict verdict = Verdict::Unreachable;
    for (addrinfo* entry = found; entry != nullptr && verdict == Verdict::Unreachable; entry = entry->ai_next) {
        verdict = tryAddress(entry->ai_family, entry->ai_addr, entry->ai_addrlen, deadline);
    }
    freeaddrinfo(found);
    return verdict;
}

}  // namespace

bool answersWithin(const char* displayName, std::chrono::milliseconds limit) {
    DisplayAddress address;
    if (!parse(displayName, address)) {
        return true;
    }
    const Clock::time_point deadline = Clock::now() + limit;
    const Verdict verdict =
        address.local ? tryLocal(address.number, deadline) : tryNetwork(address.host, address.number, deadline);
    return verdict != Verdict::Silent;
}

}  // namespace sdlgl
