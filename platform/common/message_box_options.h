// A process-wide setting for tools that run the system without a person
// watching (the capture tool, benchmarks, tests): the demo never sets it.
#pragma once

namespace platformcommon {

// When true, a platform's MessageBoxA shows no box: it writes the text to
// standard error and returns at once as if OK had been pressed, so that an
// unattended run cannot wait forever on a modal box. Off by default.
void setMessageBoxesToStandardError(bool enabled);
bool messageBoxesToStandardError();

}  // namespace platformcommon
