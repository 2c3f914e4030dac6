// The message queue as the system's loop uses it, and its filters.
//
// Windows, and the platforms with it:
// - A look (PeekMessageA) never waits: on an empty queue it returns FALSE.
//   PM_NOREMOVE leaves the message for the next look; PM_REMOVE and
//   GetMessageA take it. GetMessageA returns 1 for a message, 0 for WM_QUIT,
//   and -1 when told to look at a window that does not exist.
// - Order: posted messages first, in the order they were posted; then
//   WM_QUIT, once PostQuitMessage has asked for it; then key and mouse
//   input, in the order it came. So WM_QUIT waits for messages posted after
//   PostQuitMessage, but not for input.
// - A range filter (both bounds 0: none) and a window filter take only what
//   they let through and leave the rest in order. WM_QUIT comes whatever the
//   filters: it belongs to the thread, and Windows hands it to any look once
//   no posted message that look would take is left before it.
// - DestroyWindow drops the window's waiting messages.
// - DispatchMessageA hands a message to its window's procedure; one for no
//   window or for a destroyed one reaches no procedure and gives 0.
// - Keyboard input goes to the window with the focus when it is read; the
//   cases type at one window only, which the Windows driver gives the focus.
// Left out: null message records. Windows leaves them undefined (a null
// record may end the program), so the contract states nothing of them.
#include "tests/contract/contract_test.h"

namespace contract {
namespace {

using ::testing::ElementsAreArray;

class Queue : public ContractTest {
protected:
    // Takes every message, WM_QUIT included, with the given filters.
    static std::vector<std::string> takeAll(HWND window = nullptr, UINT first = 0, UINT last = 0) {
        std::vector<std::string> taken;
        MSG msg = {};
        while (PeekMessageA(&msg, window, first, last, PM_REMOVE)) {
            taken.push_back(describe(msg.message, msg.wParam));
        }
        return taken;
    }
};

TEST_F(Queue, LookingAtAnEmptyQueueReturnsAtOnce) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    MSG msg = {};
    // Were any of these to wait for a message, the case would never end.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
}

TEST_F(Queue, NoRemoveLeavesTheMessageAndGetMessageTakesIt) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    platform().key(window, Key::A, true, false);
    platform().key(window, Key::B, true, false);
    MSG msg = {};
    for (int look = 0; look < 2; ++look) {
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(describe(msg.message, msg.wParam), "WM_KEYDOWN 'A'");
        EXPECT_EQ(msg.hwnd, window);
    }
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(describe(msg.message, msg.wParam), "WM_KEYDOWN 'A'");
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(describe(msg.message, msg.wParam), "WM_KEYDOWN 'B'");
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Queue, QuitComesAfterPostedMessagesAndBeforeInput) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    PostQuitMessage(3);
    platform().key(window, Key::A, true, false);  // input
    platform().clickCloseBox(window);             // posted, after the quit request
    MSG msg = {};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(describe(msg.message, msg.wParam), "WM_SYSCOMMAND SC_CLOSE");
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // Taken once; the input is still there.
    EXPECT_THAT(takeAll(), ElementsAreArray({"WM_KEYDOWN 'A'"}));
}

struct QuitFilterCase {
    const char* name;
    bool windowFilter;
    UINT first;
    UINT last;
};

void PrintTo(const QuitFilterCase& c, std::ostream* os) { *os << c.name; }

class QuitUnderFilter : public Queue, public ::testing::WithParamInterface<QuitFilterCase> {};

TEST_P(QuitUnderFilter, QuitPassesAnyFilter) {
    const QuitFilterCase& c = GetParam();
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    platform().key(window, Key::A, true, false);
    PostQuitMessage(5);
    HWND filter = c.windowFilter ? window : nullptr;
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, filter, c.first, c.last, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_EQ(GetMessageA(&msg, filter, c.first, c.last), 0);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_THAT(takeAll(), ElementsAreArray({"WM_KEYDOWN 'A'"}));
}

INSTANTIATE_TEST_SUITE_P(Contract, QuitUnderFilter,
                         ::testing::Values(QuitFilterCase{"NoFilter", false, 0, 0},
                                           QuitFilterCase{"RangeWithoutQuit", false, WM_MOUSEMOVE, WM_MOUSEMOVE},
                                           QuitFilterCase{"RangeOfTheWaitingKey", false, WM_KEYDOWN, WM_KEYDOWN},
                                           QuitFilterCase{"Window", true, 0, 0},
                                           QuitFilterCase{"WindowAndRange", true, WM_CLOSE, WM_CLOSE}),
                         [](const ::testing::TestParamInfo<QuitFilterCase>& param) { return param.param.name; });

// The keys go to the window with the focus; the close box's command is
// posted to the other window.
TEST_F(Queue, FiltersTakeWhatTheyLetThroughAndKeepTheRestInOrder) {
    HWND typedAt = createWindow();
    HWND other = createWindow();
    ASSERT_NE(typedAt, nullptr);
    ASSERT_NE(other, nullptr);
    platform().key(typedAt, Key::A, true, false);
    platform().key(typedAt, Key::A, false, false);
    platform().clickCloseBox(other);
    platform().key(typedAt, Key::B, true, false);
    platform().key(typedAt, Key::X, true, false);

    EXPECT_THAT(takeAll(nullptr, WM_KEYUP, WM_KEYUP), ElementsAreArray({"WM_KEYUP 'A'"}));
    EXPECT_THAT(takeAll(typedAt, WM_SYSCOMMAND, WM_SYSCOMMAND), ::testing::IsEmpty());
    EXPECT_THAT(takeAll(other), ElementsAreArray({"WM_SYSCOMMAND SC_CLOSE"}));
    EXPECT_THAT(takeAll(nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE), ::testing::IsEmpty());
    EXPECT_THAT(takeAll(), ElementsAreArray({"WM_KEYDOWN 'A'", "WM_KEYDOWN 'B'", "WM_KEYDOWN 'X'"}));
}

// Mouse input is input as keys are, on every platform that has a pointer: it
// waits behind posted messages and the quit request and keeps its place
// among the keys.
TEST_F(Queue, MouseMovesAreInputLikeKeys) {
    if (!platform().movesMouse()) {
        GTEST_SKIP() << "this platform delivers no pointer input";
    }
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    platform().key(window, Key::A, true, false);
    platform().moveMouse(window, 10, 20);
    platform().key(window, Key::B, true, false);
    platform().clickCloseBox(window);
    PostQuitMessage(4);
    EXPECT_THAT(takeAll(), ElementsAreArray({"WM_SYSCOMMAND SC_CLOSE", "WM_QUIT 4", "WM_KEYDOWN 'A'", "WM_MOUSEMOVE",
                                             "WM_KEYDOWN 'B'"}));
}

TEST_F(Queue, LookingAtAWindowThatDoesNotExistFails) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    HWND gone = createWindow();
    ASSERT_NE(gone, nullptr);
    ASSERT_TRUE(DestroyWindow(gone));
    drainQueue();
    platform().key(window, Key::A, true, false);
    MSG msg = {};
    EXPECT_FALSE(PeekMessageA(&msg, gone, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessageA(&msg, gone, 0, 0), -1);
    EXPECT_THAT(takeAll(), ElementsAreArray({"WM_KEYDOWN 'A'"}));
}

// The window typed at is destroyed with its keys waiting; the other
// window's posted message stays.
TEST_F(Queue, DestroyingAWindowDropsItsMessages) {
    HWND window = createWindow();
    HWND other = createWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
    platform().key(window, Key::A, true, false);
    platform().clickCloseBox(other);
    platform().key(window, Key::B, true, false);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));  // the keys are in the queue now
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_THAT(takeAll(), ElementsAreArray({"WM_SYSCOMMAND SC_CLOSE", "WM_QUIT 0"}));
}

TEST_F(Queue, DispatchReachesOnlyLiveWindows) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    MSG msg = {};
    msg.hwnd = window;
    msg.message = WM_KEYDOWN;
    msg.wParam = 'A';
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_THAT(received(), ElementsAreArray({"WM_KEYDOWN 'A'"}));

    forgetReceived();
    msg.hwnd = nullptr;
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    ASSERT_TRUE(DestroyWindow(window));
    forgetReceived();
    msg.hwnd = window;
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_TRUE(received().empty());
}

}  // namespace
}  // namespace contract
