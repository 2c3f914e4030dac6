#include "platform/sdl_gl/process_start.h"

#include <signal.h>

#include "platform/sdl_gl/standard_descriptors.h"

namespace sdlgl {

void startProcess(const TerminationPolicy& policy) {
    keepStandardDescriptorsOpen();
    // The program writes to standard error and to its X connection. Either
    // may be closed by the other end (a pipe's reader gone, the X server
    // gone); the write then fails, and the program goes on to its own end
    // instead of being ended by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    watchForTermination(policy);
}

}  // namespace sdlgl
