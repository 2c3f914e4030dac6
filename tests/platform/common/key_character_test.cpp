// The character a key makes on every emulating platform: Shift and Caps Lock
// cancel out for letters, Shift takes digits and space away (their shifted
// characters depend on a keyboard layout nobody here reads).
#include <gtest/gtest.h>

#include "platform/common/key_character.h"

namespace {

TEST(KeyCharacter, LettersDigitsAndSpaceUnderShiftAndCapsLock) {
    struct Case {
        WPARAM key;
        bool shift;
        bool caps;
        WPARAM character;
    };
    const Case cases[] = {
        {'A', false, false, 'a'}, {'Z', true, false, 'Z'},  {'Q', false, true, 'Q'},    {'Q', true, true, 'q'},
        {'0', false, false, '0'}, {'9', false, true, '9'},  {'7', true, false, 0},      {' ', false, false, ' '},
        {' ', true, false, 0},    {VK_F4, false, false, 0}, {VK_MENU, false, false, 0}, {0x1B, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platformcommon::characterOf(c.key, c.shift, c.caps), c.character)
            << "key 0x" << std::hex << c.key << (c.shift ? " with Shift" : "") << (c.caps ? " with Caps Lock" : "");
    }
}

}  // namespace
