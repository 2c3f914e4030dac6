// The thread's message queue as a plain container, for every platform that
// emulates Win32's: looks take posted messages first, then the quit request,
// then key and mouse input, each kind in arrival order, as Windows does. No
// event source and no window records here, so its rules are tested on their
// own.
#pragma once

#include <deque>

#include "platform/api/win32_api.h"

namespace platformcommon {

class MessageQueue {
public:
    void post(const MSG& msg) { messages_.push_back(msg); }
    void postQuit(int exitCode, DWORD time);

    // The next message for the window (null: any window) within
    // [filterMin, filterMax] (both 0: any message), removed when asked.
    // The quit request comes, whatever the filters, once no posted message
    // that the look would take is left before it; input waits behind it.
    bool take(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove);

    // Drops every message addressed to the window.
    void discardFor(HWND window);

    bool empty() const { return messages_.empty() && !quitPosted_; }
    // Forgets every message and the quit request.
    void clear() { *this = MessageQueue(); }

    // Key and mouse messages are input, as the keyboard and the mouse put
    // them in Windows' queue; everything else was posted (characters too:
    // TranslateMessage posts them).
    static bool isInput(UINT message);

private:
    bool takeFirst(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove, bool input);

    std::deque<MSG> messages_;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    DWORD quitTime_ = 0;
};

}  // namespace platformcommon
