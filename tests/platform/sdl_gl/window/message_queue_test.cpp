// The message queue: SDL events as window messages, closing (close box,
// SDL_QUIT, Alt+F4) through DefWindowProcA to WM_DESTROY and WM_QUIT, key
// messages, order and filters, and polling that never waits.
#include <vector>

#include "tests/platform/sdl_gl/window/test_window.h"

namespace windowtest {
namespace {

using ::testing::ElementsAre;

class MessageQueueTest : public WindowLayerTest {};

struct CloseCase {
    const char* name;
    void (*push)(HWND window);
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseTest : public MessageQueueTest, public ::testing::WithParamInterface<CloseCase> {};

// The whole path the application relies on to end: the close request is a
// WM_CLOSE for its window; DefWindowProcA destroys the window; WM_DESTROY
// posts the quit message; GetMessageA then returns 0 with its exit code.
TEST_P(CloseTest, CloseRequestEndsInQuit) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    const Uint32 id = SDL_GetWindowID(sdlWindowOf(window));
    GetParam().push(window);

    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_CLOSE);
    EXPECT_EQ(msg.hwnd, window);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_CLOSE);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    EXPECT_THAT(receivedMessages(), ElementsAre(WM_CLOSE, WM_DESTROY));
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);

    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

INSTANTIATE_TEST_SUITE_P(Requests, CloseTest,
                         ::testing::Values(CloseCase{"CloseBox",
                                                     [](HWND window) {
                                                         pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
                                                     }},
                                           CloseCase{"QuitEvent",
                                                     [](HWND) {
                                                         pushQuitEvent();
                                                     }},
                                           // A window manager's close sends both; the second must
                                           // not reach a destroyed window.
                                           CloseCase{"CloseBoxOfTheLastWindow",
                                                     [](HWND window) {
                                                         pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
                                                         pushQuitEvent();
                                                     }}),
                         [](const ::testing::TestParamInfo<CloseCase>& param) { return param.param.name; });

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
    UINT message;
    WPARAM virtualKey;
    bool closes;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTest : public MessageQueueTest, public ::testing::WithParamInterface<KeyCase> {};

// Keys become key messages; with Alt held they are system keys, and only
// Alt+F4 closes the window (through WM_CLOSE, as its close box would).
TEST_P(KeyTest, KeyDownBecomesKeyMessage) {
    const KeyCase& key = GetParam();
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    pushKeyEvent(window, SDL_KEYDOWN, key.key, key.modifiers);

    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, key.message);
    EXPECT_EQ(msg.wParam, key.virtualKey);
    EXPECT_EQ((msg.lParam >> 29) & 1, (key.modifiers & KMOD_ALT) != 0 ? 1 : 0);
    EXPECT_EQ(msg.lParam & 0xFFFF, 1);  // repeat count
    EXPECT_EQ((msg.lParam >> 31) & 1, 0);
    EXPECT_TRUE(TranslateMessage(&msg));
    DispatchMessageA(&msg);

    if (key.closes) {
        EXPECT_THAT(receivedMessages(), ElementsAre(key.message, WM_CLOSE, WM_DESTROY));
        EXPECT_EQ(sdlWindowOf(window), nullptr);
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    } else {
        EXPECT_THAT(receivedMessages(), ElementsAre(key.message));
        EXPECT_NE(sdlWindowOf(window), nullptr);
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         ::testing::Values(KeyCase{"AltF4", SDLK_F4, KMOD_LALT, WM_SYSKEYDOWN, VK_F4, true},
                                           KeyCase{"RightAltF4", SDLK_F4, KMOD_RALT, WM_SYSKEYDOWN, VK_F4, true},
                                           KeyCase{"F4Alone", SDLK_F4, KMOD_NONE, WM_KEYDOWN, VK_F4, false},
                                           KeyCase{"CtrlF4", SDLK_F4, KMOD_LCTRL, WM_KEYDOWN, VK_F4, false},
                                           KeyCase{"AltLetter", SDLK_x, KMOD_LALT, WM_SYSKEYDOWN, 'X', false},
                                           KeyCase{"AltItself", SDLK_LALT, KMOD_NONE, WM_SYSKEYDOWN, VK_MENU, false},
                                           KeyCase{"Escape", SDLK_ESCAPE, KMOD_NONE, WM_KEYDOWN, 0x1B, false},
                                           KeyCase{"Digit", SDLK_7, KMOD_NONE, WM_KEYDOWN, '7', false}),
                         [](const ::testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

TEST_F(MessageQueueTest, KeyReleaseIsKeyUpWithTransitionBits) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    pushKeyEvent(window, SDL_KEYUP, SDLK_a, KMOD_NONE);
    pushKeyEvent(window, SDL_KEYUP, SDLK_F4, KMOD_LALT);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ((msg.lParam >> 30) & 3, 3);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_SYSKEYUP);
    DispatchMessageA(&msg);
    EXPECT_NE(sdlWindowOf(window), nullptr);  // the release of Alt+F4 closes nothing
}

TEST_F(MessageQueueTest, EmptyQueuePollsWithoutWaiting) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    MSG msg = {};
    // Were either call to wait for an event, the test would hang here.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PeekKeepsOrRemovesInArrivalOrder) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    pushKeyEvent(window, SDL_KEYDOWN, SDLK_a, KMOD_NONE);
    pushKeyEvent(window, SDL_KEYDOWN, SDLK_b, KMOD_NONE);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('B'));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, FiltersSelectByRangeAndWindowButQuitAlwaysComes) {
    HWND first = createWindow();
    HWND second = createWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    pushKeyEvent(first, SDL_KEYDOWN, SDLK_a, KMOD_NONE);
    pushKeyEvent(first, SDL_KEYUP, SDLK_a, KMOD_NONE);
    pushKeyEvent(second, SDL_KEYDOWN, SDLK_b, KMOD_NONE);

    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYUP);
    ASSERT_TRUE(PeekMessageA(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('B'));
    EXPECT_FALSE(PeekMessageA(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));

    // The quit request waits behind posted messages, then passes any filter.
    PostQuitMessage(3);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, DestroyedWindowsMessagesAreDropped) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    pushKeyEvent(window, SDL_KEYDOWN, SDLK_a, KMOD_NONE);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    DestroyWindow(window);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);  // posted by WM_DESTROY; the key is gone
}

TEST_F(MessageQueueTest, DefWindowProcClosesOnlyOnCloseAndAltF4) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    const LPARAM altHeld = LPARAM{1} << 29;
    EXPECT_EQ(DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, 0), 0);  // F4 without Alt
    EXPECT_EQ(DefWindowProcA(window, WM_KEYDOWN, VK_F4, altHeld), 0);
    EXPECT_EQ(DefWindowProcA(window, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(DefWindowProcA(window, WM_SIZE, 0, 0), 0);
    EXPECT_NE(sdlWindowOf(window), nullptr);
    EXPECT_TRUE(receivedMessages().empty());

    EXPECT_EQ(DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, altHeld), 0);
    EXPECT_THAT(receivedMessages(), ElementsAre(WM_CLOSE, WM_DESTROY));
    EXPECT_EQ(sdlWindowOf(window), nullptr);
}

}  // namespace
}  // namespace windowtest
