// The browser's side of large_stack_thread.h. The program has one thread,
// and the GLSL compiler runs in the browser, outside the program's stack, so
// the work runs at once on the caller's thread.
#include "platform/common/large_stack_thread.h"

namespace platformcommon {

ThreadRun runWithStack(std::size_t, const std::function<void()>& work) {
    work();
    return ThreadRun::Ran;
}

}  // namespace platformcommon
