#include "platform/common/large_stack_thread.h"

#include <SDL.h>
#include <sys/mman.h>

namespace platformcommon {

namespace {

int runWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return 0;
}

// Whether the address space for a stack of that size can be had now. SDL
// says only that a thread could not be made; a limit on memory (ulimit -v)
// or its exhaustion shows as a reservation refused.
bool stackFits(std::size_t stackBytes) {
    void* reserved = mmap(nullptr, stackBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) {
        return false;
    }
    munmap(reserved, stackBytes);
    return true;
}

}  // namespace

ThreadRun runWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    // An SDL thread, not a bare one: SDL keeps data for each thread that
    // makes a GL context current, and frees it only when one of its own
    // threads ends. The stack is reserved address space: only the pages the
    // work touches take memory.
    SDL_Thread* thread = SDL_CreateThreadWithStackSize(runWork, "vandreth-compiler", stackBytes,
                                                       const_cast<void*>(static_cast<const void*>(&work)));
    if (thread == nullptr) {
        return stackFits(stackBytes) ? ThreadRun::NoThread : ThreadRun::OutOfMemory;
    }
    SDL_WaitThread(thread, nullptr);
    return ThreadRun::Ran;
}

}  // namespace platformcommon
