// The compiler's thread on Windows (large_stack_thread.h): a thread whose
// stack is reserved at the size asked for; only the pages the work touches
// are committed.
#include <windows.h>

#include "platform/gl/large_stack_thread.h"

namespace glplatform {

namespace {

DWORD WINAPI runWork(void* work) {
    (*static_cast<const std::function<void()>*>(work))();
    return 0;
}

}  // namespace

bool runWithStack(std::size_t stackBytes, const std::function<void()>& work) {
    HANDLE thread = CreateThread(nullptr, stackBytes, runWork, const_cast<void*>(static_cast<const void*>(&work)),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        return false;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}

}  // namespace glplatform
