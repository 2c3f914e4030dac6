// Windows loads every effect the loader's checks accept: the hidden trial of
// the start-up that bounds a costly effect is the desktop's (a child process
// watched by its processor time), not built here.
#include "platform/gl/gl_flavour.h"

namespace glplatform::flavour {

bool effectStartUpAffordable(const std::string&, std::string&) { return true; }

}  // namespace glplatform::flavour
