// How SDL's events become window messages: the close box, SDL's quit
// request, keys with their modifiers, and characters. The queue's own rules
// (order, filters, WM_QUIT, the close paths) are the platform contract's,
// tests/contract, which runs on this platform too.
#include <vector>

#include "tests/platform/sdl_gl/window/test_window.h"

namespace windowtest {
namespace {

using ::testing::ElementsAre;

class MessageQueueTest : public WindowLayerTest {};

struct CloseCase {
    const char* name;
    void (*push)(HWND window);
    UINT firstMessage;  // what the close request arrives as
    std::vector<UINT> procedure;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseTest : public MessageQueueTest, public ::testing::WithParamInterface<CloseCase> {};

// The close box is the window menu's close command; SDL's quit request (the
// last window closed, or SIGINT/SIGTERM while the loop runs) asks the first
// window to close. Either ends in WM_DESTROY, the quit message, and
// GetMessageA returning 0 with its exit code.
TEST_P(CloseTest, CloseRequestEndsInQuit) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    const Uint32 id = SDL_GetWindowID(sdlWindowOf(window));
    GetParam().push(window);

    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, GetParam().firstMessage);
    EXPECT_EQ(msg.hwnd, window);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, GetParam().firstMessage);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    EXPECT_EQ(receivedMessages(), GetParam().procedure);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);

    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CloseTest,
    ::testing::Values(CloseCase{"CloseBox",
                                [](HWND window) { pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE); },
                                WM_SYSCOMMAND,
                                {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}},
                      CloseCase{"QuitEvent", [](HWND) { pushQuitEvent(); }, WM_CLOSE, {WM_CLOSE, WM_DESTROY}},
                      // A window manager's close sends both; the second must
                      // not reach a destroyed window.
                      CloseCase{"CloseBoxOfTheLastWindow",
                                [](HWND window) {
                                    pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
                                    pushQuitEvent();
                                },
                                WM_SYSCOMMAND,
                                {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}}),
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

// Keys become key messages; with Alt held (either Alt) they are system keys,
// and only Alt+F4 closes the window (through the close command, as its close
// box would).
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
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
        EXPECT_EQ(msg.message, WM_SYSCOMMAND);
        DispatchMessageA(&msg);
        EXPECT_THAT(receivedMessages(), ElementsAre(key.message, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY));
        EXPECT_EQ(sdlWindowOf(window), nullptr);
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    } else {
        EXPECT_THAT(receivedMessages(), ElementsAre(key.message));
        EXPECT_NE(sdlWindowOf(window), nullptr);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            EXPECT_EQ(msg.message, WM_CHAR) << "only a character may follow";
        }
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

struct CharacterCase {
    const char* name;
    SDL_Keycode key;
    SDL_Keymod held;   // the keyboard's state when the key is translated
    WPARAM character;  // 0: none
};

void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

class CharacterTest : public MessageQueueTest, public ::testing::WithParamInterface<CharacterCase> {
protected:
    void TearDown() override {
        SDL_SetModState(KMOD_NONE);
        MessageQueueTest::TearDown();
    }
};

// TranslateMessage reads the keyboard's Shift and Caps Lock as they are
// when it runs, as Windows does.
TEST_P(CharacterTest, TranslationFollowsShiftAndCapsLock) {
    const CharacterCase& c = GetParam();
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    pushKeyEvent(window, SDL_KEYDOWN, c.key, KMOD_NONE);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    SDL_SetModState(c.held);
    TranslateMessage(&msg);
    const bool made = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    if (c.character == 0) {
        EXPECT_FALSE(made);
    } else {
        ASSERT_TRUE(made);
        EXPECT_EQ(msg.message, WM_CHAR);
        EXPECT_EQ(msg.wParam, c.character);
        EXPECT_EQ(msg.hwnd, window);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, CharacterTest,
                         ::testing::Values(CharacterCase{"Letter", SDLK_q, KMOD_NONE, 'q'},
                                           CharacterCase{"ShiftLetter", SDLK_q, KMOD_LSHIFT, 'Q'},
                                           CharacterCase{"CapsLockLetter", SDLK_q, KMOD_CAPS, 'Q'},
                                           CharacterCase{"CapsLockShiftLetter", SDLK_q,
                                                         static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_RSHIFT), 'q'},
                                           CharacterCase{"Digit", SDLK_3, KMOD_NONE, '3'},
                                           // The symbol depends on the keyboard's layout: none is made.
                                           CharacterCase{"ShiftDigit", SDLK_3, KMOD_LSHIFT, 0},
                                           CharacterCase{"FunctionKey", SDLK_F1, KMOD_NONE, 0}),
                         [](const ::testing::TestParamInfo<CharacterCase>& param) { return param.param.name; });

}  // namespace
}  // namespace windowtest
