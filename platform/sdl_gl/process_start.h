// What every program on this platform does first in main, before anything
// opens a file or a connection: standard descriptors kept open
// (standard_descriptors.h), SIGPIPE ignored, and the termination watch
// installed (interrupt_watch.h) so that no signal finds the default action.
#pragma once

#include "platform/sdl_gl/interrupt_watch.h"

namespace sdlgl {

void startProcess(const TerminationPolicy& policy);

}  // namespace sdlgl
