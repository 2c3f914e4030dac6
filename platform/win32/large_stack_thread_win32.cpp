// The compiler's thread on Windows (large_stack_thread.h): a thread whose
// stack is reserved at the size asked for; only the pages the work touches
// are committed.
#include <windows.h>

#include "platform/common/large_stack_thread.h"

namespace platformcommon {

namespace {

DWORD WINAPI runWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return 0;
}

}  // namespace

ThreadRun runWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    HANDLE thread = CreateThread(nullptr, stackBytes, runWork, const_cast<void*>(static_cast<const void*>(&work)),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        // The stack is only reserved, so what fails here is address space or
        // the system's memory for the thread itself.
        const DWORD error = GetLastError();
        return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ? ThreadRun::OutOfMemory
                                                                              : ThreadRun::NoThread;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return ThreadRun::Ran;
}

}  // namespace platformcommon
