// Standard input, output and error opened on /dev/null when the process was
// started with any of them closed (a launcher or service manager may do
// that). Otherwise the next file or connection the process opens takes the
// free number, and whatever is then written to "standard error" lands in it:
// text written into the X connection corrupts the protocol stream.
#pragma once

namespace sdlgl {

// Call first thing in main, before anything opens a file or a connection.
void keepStandardDescriptorsOpen();

}  // namespace sdlgl
