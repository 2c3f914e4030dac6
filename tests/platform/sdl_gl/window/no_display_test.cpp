// The window layer where no display can be opened: message boxes become
// lines on standard error and return at once, windows cannot be made, and
// the queue neither waits nor breaks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/api/win32_api.h"
#include "tests/support/standard_error.h"

namespace {

// Clears both display variables before each test, so the window layer finds neither an X nor a
// Wayland display to open; nothing here sets them again.
class NoDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
};

using testsupport::standardErrorOf;

// One message box case: the bytes given to MessageBoxA and the line that must appear somewhere in
// what it writes to standard error.
struct BoxCase {
    const char* name;
    const char* text;     // CP932
    const char* caption;  // CP932, or null
    const char* line;     // UTF-8
};

// Makes GoogleTest print a case by its name rather than by its raw byte strings.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class NoDisplayBoxTest : public NoDisplayTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(NoDisplayBoxTest, BoxTextGoesToStandardError) {
    int result = 0;
    // standardErrorOf runs the lambda and returns what it wrote to standard error; the box's
    // return value is captured by reference and checked afterwards.
    const std::string written =
        standardErrorOf([&] { result = MessageBoxA(nullptr, GetParam().text, GetParam().caption, MB_OK); });
    EXPECT_EQ(result, IDOK);
    // A search rather than an equality check, since other output may surround the line; the whole
    // output is printed on failure.
    EXPECT_NE(written.find(GetParam().line), std::string::npos) << written;
}

// A null caption falls back to a default one, invalid bytes in the caption or text become U+FFFD,
// and a null text leaves the message part empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, NoDisplayBoxTest,
    ::testing::Values(
        BoxCase{"DefaultCaption",
                "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94\x73.", nullptr,
                u8"Vandreth: Error: ウィンドウの作成に失敗.\n"},
        BoxCase{"JapaneseCaption",
                "Direct3D\x83\x66\x83\x6F\x83\x43\x83\x58\x82\xF0\x8F\x89\x8A\xFA\x89\xBB\x82\xC5\x82\xAB\x82\xDC\x82"
                "\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD.",
                "\x83\x47\x83\x89\x81\x5B", u8"Vandreth: エラー: Direct3Dデバイスを初期化できませんでした.\n"},
        BoxCase{"InvalidBytes", "bad \x81", "\xFF", u8"Vandreth: \uFFFD: bad \uFFFD\n"},
        BoxCase{"NullText", nullptr, nullptr, u8"Vandreth: Error: \n"}),
    [](const ::testing::TestParamInfo<BoxCase>& param) { return param.param.name; });

TEST_F(NoDisplayTest, NoWindowAndNoScreenButTheQueueWorks) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "noDisplayClass";
    // Registering a class still works with no display; only creating a window fails.
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    // With no display there is no screen, so both sizes are 0.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_EQ(CreateWindowExA(0, "noDisplayClass", "Vandreth", WS_OVERLAPPEDWINDOW, 0, 0, 656, 519, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);

    MSG msg = {};
    // An empty queue makes PeekMessageA return FALSE at once.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Nothing could ever arrive, so waiting is refused instead of hanging.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    // A posted quit still comes back: GetMessageA returns 0 with WM_QUIT, so a loop that stops on
    // 0 ends normally.
    PostQuitMessage(0);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    // Unregistered so the class does not stay behind for the next test.
    EXPECT_TRUE(UnregisterClassA("noDisplayClass", nullptr));
}

}  // namespace
