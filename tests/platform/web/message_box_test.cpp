// Message boxes on the page stand-in: code page 932 decoded as the Windows
// table has it, the default caption, and the program held until answered.
#include <gtest/gtest.h>

#include <string>

#include "platform/api/win32_api.h"
#include "tests/app/box_texts.h"
#include "tests/platform/web/test_page.h"

namespace {

struct TextCase {
    const char* name;
    const char* cp932;
    const char* shown;  // UTF-8
};

class MessageBoxTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(MessageBoxTextTest, TheDialogShowsTheTextDecodedFromCodePage932) {
    const TextCase& c = GetParam();
    testpage_reset(800, 600);
    EXPECT_EQ(MessageBoxA(nullptr, c.cp932, c.cp932, MB_OK), IDOK);
    EXPECT_EQ(testpage::log(), std::string("box ") + c.shown + " | " + c.shown + "\nbox answered");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBoxTextTest,
    ::testing::Values(TextCase{"ClassRegistration", boxtext::kClassRegistration, "ウィンドウクラスの登録に失敗."},
                      TextCase{"WindowCreation", boxtext::kWindowCreation, "ウィンドウの作成に失敗."},
                      TextCase{"RenderInit", boxtext::kRenderInit, "Render初期化エラー"},
                      TextCase{"Direct3DCreation", boxtext::kDirect3DCreation, "Direct3Dの初期化に失敗しました."},
                      TextCase{"DeviceCreation", boxtext::kDeviceCreation, "Direct3Dデバイスを初期化できませんでした."},
                      TextCase{"ErrorCaption", boxtext::kErrorCaption, "エラー"},
                      TextCase{"ShaderCompileCaption", boxtext::kShaderCompileCaption, "シェーダーコンパイルエラー"},
                      // Code page 932 rather than plain Shift_JIS: NEC's and IBM's rows,
                      // and 0x5C as the backslash that Windows shows for it.
                      TextCase{"NecRow13", "\x87\x40\x87\x54", "①Ⅰ"},
                      TextCase{"IbmExtension", "\xFA\x40\xED\x40", "ⅰ纊"},
                      TextCase{"BackslashAndTilde", "C:\\x~", "C:\\x~"},
                      TextCase{"HalfWidthKatakana", "\xB1\xDD", "ｱﾝ"},
                      // Undecodable bytes show as replacement characters, never cut the text.
                      TextCase{"LeadByteAtTheEnd", "ok\x83", "ok\xEF\xBF\xBD"},
                      TextCase{"LeadByteBeforeASpace", "\x81 x", "\xEF\xBF\xBD x"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(MessageBoxTest, ABoxWithoutCaptionAsksForTheDefaultOne) {
    testpage_reset(800, 600);
    MessageBoxA(nullptr, boxtext::kRenderInit, nullptr, MB_OK);
    EXPECT_EQ(testpage::log(), "box (no caption) | Render初期化エラー\nbox answered");
}

TEST(MessageBoxTest, TheProgramWaitsUntilTheBoxIsAnswered) {
    testpage_reset(800, 600);
    testpage_answer_boxes_after(60);
    const double start = testpage_now();
    EXPECT_EQ(MessageBoxA(nullptr, "wait", nullptr, MB_OK), IDOK);
    EXPECT_GE(testpage_now() - start, 50.0);
    EXPECT_EQ(testpage::log(), "box (no caption) | wait\nbox answered");
}

TEST(MessageBoxTest, ANullTextShowsAnEmptyBox) {
    testpage_reset(800, 600);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(testpage::log(), "box (no caption) | \nbox answered");
}

}  // namespace
