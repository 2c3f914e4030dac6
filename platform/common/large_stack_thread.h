// Runs a piece of work on a thread of its own with a stack of a chosen size,
// for code whose recursion depends on its input (the GLSL compiler).
#pragma once

#include <cstddef>
#include <functional>

namespace glplatform {

// Runs work on a new thread with a stack of stackBytes and waits for it to
// end. Returns false, without running it, when no such thread can be made.
// Each platform supplies it: where a program has one thread (the browser,
// whose GLSL compiler runs outside the program), the work runs at once on
// the caller's.
bool runWithStack(std::size_t stackBytes, const std::function<void()>& work);

}  // namespace glplatform
