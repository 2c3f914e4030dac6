// Runs a test scenario in a forked child process, so that every scenario
// starts with the system's globals and the recording platform untouched.
//
// GoogleTest assertions inside the body work as usual: their failures are
// printed by the child. The parent test fails when the child reports a
// failed assertion, exits with another status, dies from a signal or runs
// past the time limit (it is then killed).
#pragma once

#include "platform/api/win32_api.h"

#include <functional>
#include <string>

namespace testsupport {

struct FreshProcessOptions {
    // Seconds before the child is killed and the test fails.
    int timeoutSeconds = 120;
};

// Runs body in a fresh child and waits for it. The child ends with _exit, so
// no static destructor runs there.
void runInFreshProcess(const std::function<void()>& body, const FreshProcessOptions& options = {});

// As above, but the child ends with std::exit, so the static destructors of
// the program (the system's globals among them) run. atProcessEnd runs after
// all of them. GoogleTest's own static objects may be gone by then, so it
// must not use assertions: it returns a description of what is wrong, or an
// empty string when all is well. The recording platform's queries still work.
void runInFreshProcessWithExit(const std::function<void()>& body, const std::function<std::string()>& atProcessEnd,
                               const FreshProcessOptions& options = {});

// Calls the system's WinMain the way a process entry would, in the current
// process (use it inside a fresh-process body), and returns its exit code.
// The arguments carry values the system must ignore: a non-null instance that
// is not the module handle, a non-empty command line and SW_HIDE.
// (Defined here so that only tests that call it need the system linked.)
inline int callWinMain() {
    static char notTheModule;
    static char commandLine[] = "--ignored";
    return WinMain(reinterpret_cast<HINSTANCE>(&notTheModule), nullptr, commandLine, SW_HIDE);
}

}  // namespace testsupport
