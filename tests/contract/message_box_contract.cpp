// Message boxes as the system shows them: modal, with an OK button only,
// Japanese text in code page 932, owned by the hidden window or by none.
//
// Windows, and the platforms with it:
// - MessageBoxA returns IDOK once the person has answered an MB_OK box.
// - The title is the caption; a box given no caption is titled "Error".
// - The owner is not shown by its box: a hidden owner stays hidden.
// - Where no box can be shown (no display, or a tool that asks for none),
//   MessageBoxA returns IDOK at once and the text reaches the person on
//   standard error as one line, "Vandreth: <title>: <text>". Windows always
//   has a desktop to show boxes on; this is the platforms' own rule.
#include "tests/contract/contract_test.h"

namespace contract {
namespace {

// "シェーダーコンパイルエラー" (shader compile error) in code page 932.
constexpr char kShaderErrorCaption[] =
    "\x83\x56\x83\x46\x81\x5B\x83\x5F\x81\x5B\x83\x52\x83\x93\x83\x70\x83\x43\x83\x8B\x83\x47\x83\x89\x81\x5B";
// "Render初期化エラー" (renderer initialisation error) in code page 932.
constexpr char kRenderInitFailed[] = "Render\x8F\x89\x8A\xFA\x89\xBB\x83\x47\x83\x89\x81\x5B";

struct BoxCase {
    const char* name;
    bool hiddenOwner;
    const char* caption;  // code page 932, or null
    const char* title;    // UTF-8
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class Box : public ContractTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(Box, ReturnsOkOnceAnsweredUnderItsTitle) {
    const BoxCase& c = GetParam();
    HWND owner = nullptr;
    if (c.hiddenOwner) {
        owner = createWindow();
        ASSERT_NE(owner, nullptr);
    }
    platform().answerNextBox();
    EXPECT_EQ(MessageBoxA(owner, kRenderInitFailed, c.caption, MB_OK), IDOK);
    const SeenBox seen = platform().answeredBox();
    EXPECT_TRUE(seen.seen) << "no box was shown";
    EXPECT_EQ(seen.title, c.title);
    if (owner != nullptr) {
        EXPECT_FALSE(platform().visible(owner));
    }
}

INSTANTIATE_TEST_SUITE_P(Contract, Box,
                         ::testing::Values(BoxCase{"OwnedWithCaption", true, kShaderErrorCaption,
                                                   u8"シェーダーコンパイルエラー"},
                                           BoxCase{"OwnedWithoutCaption", true, nullptr, u8"Error"},
                                           BoxCase{"UnownedWithoutCaption", false, nullptr, u8"Error"}),
                         [](const ::testing::TestParamInfo<BoxCase>& param) { return param.param.name; });

struct FallbackCase {
    const char* name;
    const char* text;     // code page 932, or null
    const char* caption;  // code page 932, or null
    const char* line;     // UTF-8
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class BoxFallback : public ContractTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(BoxFallback, TextReachesStandardErrorAndTheCallReturnsAtOnce) {
    const FallbackCase& c = GetParam();
    int result = 0;
    const std::string written =
        platform().withoutBoxes([&] { result = MessageBoxA(nullptr, c.text, c.caption, MB_OK); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(written, c.line);
}

std::vector<FallbackCase> fallbackCasesWherePlatformHasOne() {
    if (!driver().hasBoxFallback()) {
        return {};
    }
    return {
        FallbackCase{"WithCaption", kRenderInitFailed, kShaderErrorCaption,
                     u8"Vandreth: シェーダーコンパイルエラー: Render初期化エラー\n"},
        FallbackCase{"DefaultCaption", kRenderInitFailed, nullptr, u8"Vandreth: Error: Render初期化エラー\n"},
        FallbackCase{"NoText", nullptr, nullptr, u8"Vandreth: Error: \n"},
        // Bytes that are no code page 932 show as U+FFFD rather than break the line.
        FallbackCase{"InvalidBytes", "bad \x81", "\xFF", u8"Vandreth: \uFFFD: bad \uFFFD\n"},
    };
}

// Only platforms that can fail to show a box have a fallback (the recording
// one writes every box down); elsewhere this table has no rows.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(BoxFallback);
INSTANTIATE_TEST_SUITE_P(Contract, BoxFallback, ::testing::ValuesIn(fallbackCasesWherePlatformHasOne()),
                         [](const ::testing::TestParamInfo<FallbackCase>& param) { return param.param.name; });

}  // namespace
}  // namespace contract
