// What a person's input does to a running loop: the close box and Alt+F4 are
// the two ways to end the program, and no other key ends it.
//
// Windows, and the platforms with it:
// - The close box is the window menu's close command: the procedure gets
//   WM_SYSCOMMAND SC_CLOSE, DefWindowProcA sends WM_CLOSE for it, and
//   DefWindowProcA destroys the window on WM_CLOSE; WM_DESTROY then posts the
//   quit message and the loop's GetMessageA returns 0 with exit code 0. (On
//   Windows the click itself is mouse input that DefWindowProcA turns into
//   the command; here the command arrives posted. The procedure sees the
//   same messages.)
// - Alt+F4: Alt is WM_SYSKEYDOWN VK_MENU, F4 with Alt held is WM_SYSKEYDOWN
//   VK_F4 with bit 29 of lParam set; DefWindowProcA posts WM_SYSCOMMAND
//   SC_CLOSE for it, which goes on as the close box. Posted messages come
//   before input, so the key releases still waiting are dropped with the
//   window. Neither key makes a character.
// - TranslateMessage posts WM_CHAR for a letter (lower case without Shift),
//   a digit or space pressed without Alt; the character comes before any
//   input still waiting.
// - Keyboard input goes to the window with the focus when it is read; the
//   cases type at one window only, which the Windows driver gives the focus.
// Left out on purpose, as nothing in the system reads them: the WM_SYSCHAR
// Windows posts for Alt with a character key, the characters of Escape,
// Enter, Backspace and Tab, and Alt's release. Windows enters the window
// menu's menu mode (WM_SYSCOMMAND SC_KEYMENU, a modal loop) when Alt is
// released alone, and makes the release WM_KEYUP after another key; the
// platforms that stand in for Windows make it WM_SYSKEYUP. No case releases
// Alt on its own.
#include "tests/contract/contract_test.h"

namespace contract {
namespace {

using ::testing::ElementsAreArray;

struct Stroke {
    Key key;
    bool down;
    bool altHeld;
};

struct InputCase {
    const char* name;
    bool closeBox;                       // the close box is clicked first
    std::vector<Stroke> strokes;         // then these keys, all queued together
    std::vector<std::string> procedure;  // what the window procedure receives, in order
    bool ends;                           // whether the loop reads WM_QUIT
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class Input : public ContractTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(Input, ReachesTheProcedureAndEndsTheLoopOnlyWhenClosing) {
    const InputCase& input = GetParam();
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    ASSERT_FALSE(runLoop(2).quit);
    forgetReceived();

    if (input.closeBox) {
        platform().clickCloseBox(window);
    }
    for (const Stroke& stroke : input.strokes) {
        platform().key(window, stroke.key, stroke.down, stroke.altHeld);
    }
    const LoopEnd end = runLoop(32);

    EXPECT_THAT(received(), ElementsAreArray(input.procedure));
    EXPECT_EQ(end.quit, input.ends);
    if (input.ends) {
        EXPECT_EQ(end.exitCode, 0u);
        EXPECT_EQ(end.frames, 0) << "a frame was drawn between the input and the end";
        EXPECT_FALSE(platform().visible(window));
        EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)) << "the window still exists";
    } else {
        EXPECT_TRUE(platform().visible(window));
    }
}

const Stroke kAltDown{Key::Alt, true, true};
const Stroke kAltUp{Key::Alt, false, false};

INSTANTIATE_TEST_SUITE_P(
    Contract, Input,
    ::testing::Values(InputCase{"CloseBox", true, {}, {"WM_SYSCOMMAND SC_CLOSE", "WM_CLOSE", "WM_DESTROY"}, true},
                      InputCase{"AltF4",
                                false,
                                {kAltDown, {Key::F4, true, true}, {Key::F4, false, true}, kAltUp},
                                {"WM_SYSKEYDOWN VK_MENU", "WM_SYSKEYDOWN VK_F4", "WM_SYSCOMMAND SC_CLOSE", "WM_CLOSE",
                                 "WM_DESTROY"},
                                true},
                      InputCase{"F4WithoutAlt",
                                false,
                                {{Key::F4, true, false}, {Key::F4, false, false}},
                                {"WM_KEYDOWN VK_F4", "WM_KEYUP VK_F4"},
                                false},
                      // Alt stays held (its release is left out, above). The letter is
                      // none of the window menu's mnemonics: Alt with one picks that item.
                      InputCase{"AltWithALetter",
                                false,
                                {kAltDown, {Key::A, true, true}, {Key::A, false, true}},
                                {"WM_SYSKEYDOWN VK_MENU", "WM_SYSKEYDOWN 'A'", "WM_SYSKEYUP 'A'"},
                                false},
                      InputCase{"Escape",
                                false,
                                {{Key::Escape, true, false}, {Key::Escape, false, false}},
                                {"WM_KEYDOWN VK_ESCAPE", "WM_KEYUP VK_ESCAPE"},
                                false},
                      InputCase{"Letter",
                                false,
                                {{Key::A, true, false}, {Key::A, false, false}},
                                {"WM_KEYDOWN 'A'", "WM_CHAR 'a'", "WM_KEYUP 'A'"},
                                false},
                      InputCase{"Digit",
                                false,
                                {{Key::Seven, true, false}, {Key::Seven, false, false}},
                                {"WM_KEYDOWN '7'", "WM_CHAR '7'", "WM_KEYUP '7'"},
                                false},
                      InputCase{"Space",
                                false,
                                {{Key::Space, true, false}, {Key::Space, false, false}},
                                {"WM_KEYDOWN VK_SPACE", "WM_CHAR ' '", "WM_KEYUP VK_SPACE"},
                                false},
                      // The first key's character comes before the second key, which was
                      // already waiting.
                      InputCase{"TwoKeysQueuedTogether",
                                false,
                                {{Key::A, true, false}, {Key::B, true, false}},
                                {"WM_KEYDOWN 'A'", "WM_CHAR 'a'", "WM_KEYDOWN 'B'", "WM_CHAR 'b'"},
                                false},
                      // Keys typed together with a close are dropped with the window.
                      InputCase{"CloseBoxWithKeysWaiting",
                                true,
                                {{Key::A, true, false}},
                                {"WM_SYSCOMMAND SC_CLOSE", "WM_CLOSE", "WM_DESTROY"},
                                true}),
    [](const ::testing::TestParamInfo<InputCase>& param) { return param.param.name; });

struct KeyBitsCase {
    const char* name;
    Stroke stroke;
    UINT message;
};

void PrintTo(const KeyBitsCase& c, std::ostream* os) { *os << c.name; }

class KeyParameter : public ContractTest, public ::testing::WithParamInterface<KeyBitsCase> {};

// lParam of a key message: repeat count 1, bit 29 when Alt is held, bits 30
// and 31 on a release (the key was down and is going up).
TEST_P(KeyParameter, CarriesRepeatCountAltAndTransition) {
    const KeyBitsCase& c = GetParam();
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    platform().key(window, c.stroke.key, c.stroke.down, c.stroke.altHeld);
    MSG msg = {};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.message, c.message);
    const auto bits = static_cast<std::uint32_t>(msg.lParam);
    EXPECT_EQ(bits & 0xFFFFu, 1u) << "repeat count";
    EXPECT_EQ((bits >> 29) & 1u, c.stroke.altHeld ? 1u : 0u) << "Alt held";
    EXPECT_EQ((bits >> 30) & 1u, c.stroke.down ? 0u : 1u) << "previous key state";
    EXPECT_EQ((bits >> 31) & 1u, c.stroke.down ? 0u : 1u) << "transition";
}

INSTANTIATE_TEST_SUITE_P(Contract, KeyParameter,
                         ::testing::Values(KeyBitsCase{"LetterDown", {Key::A, true, false}, WM_KEYDOWN},
                                           KeyBitsCase{"LetterUp", {Key::A, false, false}, WM_KEYUP},
                                           KeyBitsCase{"AltF4Down", {Key::F4, true, true}, WM_SYSKEYDOWN},
                                           KeyBitsCase{"AltF4Up", {Key::F4, false, true}, WM_SYSKEYUP}),
                         [](const ::testing::TestParamInfo<KeyBitsCase>& param) { return param.param.name; });

// DefWindowProcA closes only for WM_CLOSE, the close command, and F4 with the
// Alt bit: never for F4 alone, a WM_KEYDOWN with the Alt bit, or other
// messages.
TEST_F(ContractTest, DefaultProcessingClosesOnlyForTheCloseRequests) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    const LPARAM altHeld = LPARAM{1} << 29;
    EXPECT_EQ(DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, 0), 0);
    EXPECT_EQ(DefWindowProcA(window, WM_KEYDOWN, VK_F4, altHeld), 0);
    EXPECT_EQ(DefWindowProcA(window, WM_SYSKEYUP, VK_F4, altHeld), 0);
    EXPECT_EQ(DefWindowProcA(window, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(DefWindowProcA(window, WM_SIZE, 0, 0), 0);
    EXPECT_FALSE(runLoop(2).quit);
    EXPECT_TRUE(received().empty());

    // Alt+F4 posts the command; nothing closes until the loop takes it.
    EXPECT_EQ(DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, altHeld), 0);
    EXPECT_TRUE(received().empty());
    const LoopEnd end = runLoop(8);
    EXPECT_TRUE(end.quit);
    EXPECT_THAT(received(), ElementsAreArray({"WM_SYSCOMMAND SC_CLOSE", "WM_CLOSE", "WM_DESTROY"}));
}

TEST_F(ContractTest, CloseCommandIsSentOnAsWmClose) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_THAT(received(), ElementsAreArray({"WM_CLOSE", "WM_DESTROY"}));
    EXPECT_TRUE(runLoop(4).quit);
}

}  // namespace
}  // namespace contract
