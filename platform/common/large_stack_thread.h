// Runs a piece of work on a thread of its own with a stack of a chosen size,
// for code whose recursion depends on its input (the GLSL compiler).
#pragma once

#include <cstddef>
#include <functional>

namespace platformcommon {

enum class ThreadRun {
    Ran,
    OutOfMemory,  // the thread's stack could not be had: memory ran out
    NoThread,     // no thread could be made for another reason
};

// Runs work on a new thread with a stack of stackBytes and waits for it to
// end. When no such thread can be made the work does not run, and the
// result says whether memory was what ran out. Each platform supplies it:
// where a program has one thread (the browser, whose GLSL compiler runs
// outside the program), the work runs at once on the caller's.
ThreadRun runWithStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace platformcommon
