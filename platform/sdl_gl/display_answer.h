// Whether an X display answers: a connection to it is opened and the
// connection setup sent, as Xlib would, and any reply (or the server closing
// the connection) counts as an answer. Xlib itself would wait for the reply
// without a limit.
#pragma once

#include <chrono>

namespace sdlgl {

// False only when the display accepts the connection (or leaves it pending)
// and says nothing within `limit`, or when a termination signal comes
// (interrupt_watch.h) while it waits. A display that cannot be reached at all,
// or a name this check does not understand, gives true: Xlib's own attempt
// then fails, or succeeds, at once.
bool answersWithin(const char* displayName, std::chrono::milliseconds limit);

}  // namespace sdlgl
