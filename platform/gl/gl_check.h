// A glGetError sweep after each device and effect operation. Off by default in
// release builds; VANDRETH_GL_CHECK=1 in the environment, a debug build or
// setGlErrorChecks(true) turns it on. Each error found is printed on stderr
// with the operation's name and counted.
#pragma once

namespace glplatform {

void setGlErrorChecks(bool enabled);
bool glErrorChecksEnabled();
// GL errors found since the process started.
unsigned long glErrorCount();
// Drains the GL error queue when checks are on; operation names the caller.
void checkGlErrors(const char* operation);
// Drains the GL error queue whether checks are on or not, so that the next
// glGetError speaks of what follows; bounded, as a lost context never runs dry.
void clearGlErrors();

}  // namespace glplatform
