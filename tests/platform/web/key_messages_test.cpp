// Browser key events as key messages.
#include "platform/web/key_messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// One browser key event and what it must produce: the message id, the virtual key and the 32-bit
// key parameter.
struct KeyCase {
    const char* name;
    bool down;
    int keyCode;
    bool altHeld;
    bool repeat;
    UINT message;
    WPARAM virtualKey;
    std::uint32_t parameter;
};

class KeyMessageTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMessageTest, GivesTheMessageVirtualKeyAndParameter) {
    const KeyCase& c = GetParam();
    const web::KeyMessage key = web::keyMessageFor(c.down, c.keyCode, c.altHeld, c.repeat);
    EXPECT_EQ(key.message, c.message);
    EXPECT_EQ(key.virtualKey, c.virtualKey);
    // Compared as 32 bits, so the width of the parameter's type does not matter.
    EXPECT_EQ(static_cast<std::uint32_t>(key.parameter), c.parameter);
}

// Each parameter has a repeat count of 1 in its low 16 bits; bit 30 marks a key already down (held
// or released), bit 31 a release and bit 29 Alt held, so releasing F4 with Alt gives 0xE0000001.
// With Alt held the messages become WM_SYSKEYDOWN and WM_SYSKEYUP, and releasing Alt itself still
// gives WM_SYSKEYUP; codes 0 and 300 give no virtual key.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMessageTest,
    ::testing::Values(KeyCase{"LetterDown", true, 'A', false, false, WM_KEYDOWN, 'A', 0x00000001u},
                      KeyCase{"LetterHeldDown", true, 'A', false, true, WM_KEYDOWN, 'A', 0x40000001u},
                      KeyCase{"LetterUp", false, 'A', false, false, WM_KEYUP, 'A', 0xC0000001u},
                      KeyCase{"AltItselfIsASystemKey", true, VK_MENU, true, false, WM_SYSKEYDOWN, VK_MENU, 0x20000001u},
                      KeyCase{"AltF4", true, VK_F4, true, false, WM_SYSKEYDOWN, VK_F4, 0x20000001u},
                      KeyCase{"F4UpWithAlt", false, VK_F4, true, false, WM_SYSKEYUP, VK_F4, 0xE0000001u},
                      KeyCase{"AltReleasedAlone", false, VK_MENU, false, false, WM_SYSKEYUP, VK_MENU, 0xC0000001u},
                      KeyCase{"UnknownKeyHasNoVirtualKey", true, 0, false, false, WM_KEYDOWN, 0, 0x00000001u},
                      KeyCase{"OutOfRangeCode", true, 300, false, false, WM_KEYDOWN, 0, 0x00000001u}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
