// The queue's rules on their own: order, filters, and the quit request.
#include "platform/common/message_queue.h"

#include <gtest/gtest.h>

namespace {

// A message of the application's own range (WM_USER), posted.
constexpr UINT kApplicationMessage = 0x0400;

// Distinct, non-null handles for any n above 0, used only for comparison.
HWND fakeWindow(std::uintptr_t n) { return reinterpret_cast<HWND>(n * 0x10000); }

// Only window, id and wParam are set; every other field stays zero.
MSG message(HWND window, UINT id, WPARAM wParam = 0) {
    MSG msg = {};
    msg.hwnd = window;
    msg.message = id;
    msg.wParam = wParam;
    return msg;
}

TEST(MessageQueueTest, MessagesComeOutInTheOrderTheyWerePosted) {
    platformcommon::MessageQueue queue;
    for (WPARAM i = 0; i < 3; ++i) {
        queue.post(message(fakeWindow(1), WM_KEYDOWN, i));
    }
    MSG msg;
    for (WPARAM i = 0; i < 3; ++i) {
        // The last argument removes the message when true and only looks when false. A null window
        // with range 0, 0 matches any message.
        ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, true));
        EXPECT_EQ(msg.wParam, i);
    }
    EXPECT_FALSE(queue.take(&msg, nullptr, 0, 0, true));
    EXPECT_TRUE(queue.empty());
}

TEST(MessageQueueTest, LookingWithoutRemovingLeavesTheMessageFirst) {
    platformcommon::MessageQueue queue;
    queue.post(message(fakeWindow(1), WM_CLOSE));
    MSG msg;
    ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, false));
    ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, true));
    EXPECT_EQ(msg.message, WM_CLOSE);
    // Once the only message has been removed, even a look finds nothing.
    EXPECT_FALSE(queue.take(&msg, nullptr, 0, 0, false));
}

struct FilterCase {
    const char* name;
    int window;  // 0: any
    UINT filterMin;
    UINT filterMax;
    UINT expected;  // WM_NULL: nothing passes
};

class MessageQueueFilterTest : public ::testing::TestWithParam<FilterCase> {};

// Window 1 has a key down (input) and a close (posted) waiting, window 2 a key up.
TEST_P(MessageQueueFilterTest, TakesTheFirstMessageThatPassesTheFilters) {
    const FilterCase& c = GetParam();
    platformcommon::MessageQueue queue;
    // The queue holds key down, key up and close in that posted order, and each filter case below
    // is traced against it.
    queue.post(message(fakeWindow(1), WM_KEYDOWN));
    queue.post(message(fakeWindow(2), WM_KEYUP));
    queue.post(message(fakeWindow(1), WM_CLOSE));
    MSG msg;
    const bool found = queue.take(&msg, c.window == 0 ? nullptr : fakeWindow(c.window), c.filterMin, c.filterMax, true);
    if (c.expected == WM_NULL) {
        EXPECT_FALSE(found);
    } else {
        ASSERT_TRUE(found);
        EXPECT_EQ(msg.message, c.expected);
    }
}

// Traces: with no filter, WM_CLOSE comes out although it was posted last, because keys are input
// and wait behind posted messages. The range WM_CLOSE to WM_CLOSE passes over both keys. Window 1
// has no key up, so that case finds nothing. Window 2's key up lies within WM_KEYDOWN to WM_KEYUP.
INSTANTIATE_TEST_SUITE_P(Filters, MessageQueueFilterTest,
                         ::testing::Values(FilterCase{"PostedBeforeInput", 0, 0, 0, WM_CLOSE},
                                           FilterCase{"SecondWindow", 2, 0, 0, WM_KEYUP},
                                           FilterCase{"RangeSkipsEarlierMessages", 0, WM_CLOSE, WM_CLOSE, WM_CLOSE},
                                           FilterCase{"WindowAndRange", 1, WM_KEYUP, WM_KEYUP, WM_NULL},
                                           FilterCase{"KeyRange", 2, WM_KEYDOWN, WM_KEYUP, WM_KEYUP},
                                           FilterCase{"NoWindowOfThatHandle", 3, 0, 0, WM_NULL}),
                         [](const ::testing::TestParamInfo<FilterCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(MessageQueueTest, PostedMessagesComeFirstThenTheQuitOnceThenInput) {
    platformcommon::MessageQueue queue;
    queue.post(message(fakeWindow(1), WM_KEYDOWN));
    queue.post(message(fakeWindow(1), WM_CHAR, 'a'));
    queue.postQuit(3, 42);
    MSG msg;
    // WM_CHAR is not input, so it comes out ahead of the earlier key down.
    ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, true));
    EXPECT_EQ(msg.message, WM_CHAR);
    ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, false));
    EXPECT_EQ(msg.message, WM_QUIT);
    // Removing the quit gives its exit code 3, no window and time 42. It is not handed out again,
    // and the waiting key down follows.
    ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, true));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.time, 42u);
    ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, true));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_FALSE(queue.take(&msg, nullptr, 0, 0, true));
}

// Every mouse message is input, as in Windows, whichever platform produced
// it: a mouse button waits behind a posted close like a key does.
TEST(MessageQueueTest, KeyAndMouseMessagesWaitBehindPostedOnes) {
    struct Case {
        UINT message;
        bool input;
    };
    // 0x020F lies just past the mouse-wheel messages and is treated like WM_CHAR: as posted, not
    // input.
    const Case cases[] = {
        {WM_KEYDOWN, true},
        {WM_SYSKEYUP, true},
        {WM_MOUSEMOVE, true},
        {0x0201 /* WM_LBUTTONDOWN */, true},
        {0x020A /* WM_MOUSEWHEEL */, true},
        {0x020E /* WM_MOUSEHWHEEL */, true},
        {0x020F, false},
        {WM_CHAR, false},
        {WM_CLOSE, false},
        {WM_SYSCOMMAND, false},
    };
    for (const Case& c : cases) {
        platformcommon::MessageQueue queue;
        queue.post(message(fakeWindow(1), c.message));
        // Posted second, the application message comes out first only when the message ahead of it
        // is input.
        queue.post(message(fakeWindow(1), kApplicationMessage));
        MSG msg;
        ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, true));
        EXPECT_EQ(msg.message, c.input ? kApplicationMessage : c.message) << "message 0x" << std::hex << c.message;
    }
}

TEST(MessageQueueTest, QuitPassesAnyFilterOnceNothingElseDoes) {
    platformcommon::MessageQueue queue;
    queue.post(message(fakeWindow(1), WM_KEYDOWN));
    queue.postQuit(0, 0);
    MSG msg;
    // The window and range match nothing in the queue, yet the quit still passes.
    ASSERT_TRUE(queue.take(&msg, fakeWindow(2), WM_CLOSE, WM_CLOSE, true));
    EXPECT_EQ(msg.message, WM_QUIT);
    // The key down is still there for an unfiltered look.
    ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, true));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
}

TEST(MessageQueueTest, DiscardingAWindowsMessagesKeepsTheOthersInOrder) {
    platformcommon::MessageQueue queue;
    queue.post(message(fakeWindow(1), WM_KEYDOWN, 1));
    queue.post(message(fakeWindow(2), WM_KEYDOWN, 2));
    queue.post(message(fakeWindow(1), WM_KEYDOWN, 3));
    queue.post(message(fakeWindow(2), WM_KEYDOWN, 4));
    // Messages 1 and 3 belong to window 1. The remaining 2 and 4 keep their order.
    queue.discardFor(fakeWindow(1));
    MSG msg;
    ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, true));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(queue.take(&msg, nullptr, 0, 0, true));
    EXPECT_EQ(msg.wParam, 4u);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
