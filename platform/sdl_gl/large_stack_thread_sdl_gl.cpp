#include "platform/common/large_stack_thread.h"

#include <SDL.h>

namespace glplatform {

namespace {

int runWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return 0;
}

}  // namespace

bool runWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    // An SDL thread, not a bare one: SDL keeps data for each thread that
    // makes a GL context current, and frees it only when one of its own
    // threads ends. The stack is reserved address space: only the pages the
    // work touches take memory.
    SDL_Thread* thread = SDL_CreateThreadWithStackSize(runWork, "vandreth-compiler", stackBytes,
                                                       const_cast<void*>(static_cast<const void*>(&work)));
    if (thread == nullptr) {
        return false;
    }
    SDL_WaitThread(thread, nullptr);
    return true;
}

}  // namespace glplatform
