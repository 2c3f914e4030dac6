/*
 * Implements the queue's look order. take runs one filtered scan, takeFirst, twice: first over
 * posted messages, then over input. Between the two scans it hands out the single pending quit
 * request. discardFor drops a window's messages so that none reach a handle after its window is
 * gone.
 */
#include "platform/common/message_queue.h"

namespace platformcommon {
namespace {

// A null window matches every target, and a filter of both 0 means no range, so a look with (null,
// 0, 0) accepts anything. Otherwise both bounds are inclusive.
bool matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    if (window != nullptr && msg.hwnd != window) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    return msg.message >= filterMin && msg.message <= filterMax;
}

}  // namespace

// Only one quit request is pending at a time: a second call replaces the earlier code and time.
void MessageQueue::postQuit(int exitCode, DWORD time) {
    quitPosted_ = true;
    quitCode_ = exitCode;
    quitTime_ = time;
}

bool MessageQueue::isInput(UINT message) {
    constexpr UINT kLastMouseMessage = 0x020E;  // WM_MOUSEHWHEEL
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ||
           (message >= WM_MOUSEMOVE && message <= kLastMouseMessage);
}

// Returns the oldest message of the asked kind that passes the filters. With remove false it is
// only copied and stays queued for the next look.
bool MessageQueue::takeFirst(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove, bool input) {
    for (auto it = messages_.begin(); it != messages_.end(); ++it) {
        if (isInput(it->message) == input && matches(*it, window, filterMin, filterMax)) {
            *msg = *it;
            if (remove) {
                messages_.erase(it);
            }
            return true;
        }
    }
    return false;
}

bool MessageQueue::take(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    if (takeFirst(msg, window, filterMin, filterMax, remove, false)) {
        return true;
    }
    // The quit request ignores the window and range filters. A peek leaves it pending, so the next
    // removing look sees it again before any input.
    if (quitPosted_) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(quitCode_);
        msg->time = quitTime_;
        if (remove) {
            quitPosted_ = false;
        }
        return true;
    }
    return takeFirst(msg, window, filterMin, filterMax, remove, true);
}

void MessageQueue::discardFor(HWND window) {
    // erase returns the iterator after the removed message, so the loop only steps past messages
    // it keeps.
    for (auto it = messages_.begin(); it != messages_.end();) {
        it = it->hwnd == window ? messages_.erase(it) : it + 1;
    }
}

}  // namespace platformcommon
