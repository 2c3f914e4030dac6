/*
 * Reads the device-failure test switch from the environment anew on every call, caching nothing.
 */
#include "platform/win32/device_failure_switch_win32.h"

#include <cstdlib>
#include <cstring>

namespace win32platform {

bool deviceFailureForced() {
    const char* value = std::getenv("VANDRETH_FAIL_DEVICE");
    // Only exactly "1" counts; values such as "true" or "01" do not.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace win32platform
