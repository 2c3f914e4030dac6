// The character TranslateMessage makes of a key, for every platform that
// emulates it: letters (capitals with Shift or Caps Lock, not both), digits
// and space without Shift. Other keys make none here: nothing reads their
// characters.
#pragma once

#include "platform/api/win32_api.h"

namespace platformcommon {

// The character of a virtual key, or 0 for none.
constexpr WPARAM characterOf(WPARAM virtualKey, bool shiftHeld, bool capsLock) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return shiftHeld != capsLock ? virtualKey : virtualKey - 'A' + 'a';
    }
    if ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == ' ') {
        return shiftHeld ? 0 : virtualKey;
    }
    return 0;
}

}  // namespace platformcommon
