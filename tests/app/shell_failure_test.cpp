// Every way start-up can fail, driven through WinMain: the boxes in order with
// their exact bytes, owners and captions, the window never shown, everything
// created so far released in reverse order, and exit code 0.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_app.h"
#include "gfx/render.h"
#include "platform/recording/recording.h"
#include "tests/app/box_texts.h"
#include "tests/app/light_field_state.h"
#include "tests/app/nothing_held.h"
#include "tests/app/run_log.h"
#include "tests/app/startup_calls.h"
#include "tests/support/fresh_process.h"

namespace {

using calls::concat;

constexpr const char* kReturned = "WinMain returned";

// A compile message with code page 932 bytes and a line break, shown as it stands.
constexpr const char kCompileMessages[] = "shader.bin(12,3): error X3004: \x83\x47\x83\x89\x81\x5b\nline two";

struct Box {
    bool ownedByWindow;
    std::string text;
    const char* caption;  // null: no caption
};

struct FailureCase {
    const char* name;
    std::function<void()> script;
    std::vector<Box> boxes;
    std::vector<std::string> calls;  // every call the system makes, in order
};

const Box kRenderBox{true, boxtext::kRenderInit, nullptr};

// The box lines as the platform writes them (texts shown as UTF-8).
const std::string kRenderBoxCall = "MessageBoxA(window#1, \"Render初期化エラー\", NULL, MB_OK)";

std::vector<FailureCase> failureCases() {
    using namespace calls;
    const std::vector<std::string> release3 = {"effect#1.Release()", "device#1.Release()", "d3d#1.Release()"};
    const std::vector<std::string> untilEffect = concat({windowCreated(), renderStarted()});
    // A positive result fails as a negative one does, with the same calls.
    const std::vector<std::string> deviceFailed =
        concat({windowCreated(),
                {kCreateD3D, kCreateDevice, kCreateDevice,
                 "MessageBoxA(window#1, \"Direct3Dデバイスを初期化できませんでした.\", \"エラー\", MB_OK)",
                 kRenderBoxCall, "d3d#1.Release()", kUnregister}});
    const std::vector<std::string> effectFailedQuietly =
        concat({untilEffect, {kRenderBoxCall, "device#1.Release()", "d3d#1.Release()", kUnregister}});
    const std::vector<std::string> declarationFailed =
        concat({untilEffect,
                {kCreateDeclaration, "MessageBoxA(NULL, \"頂点宣言の作成に失敗しました.\", NULL, MB_OK)"},
                release3,
                {kUnregister}});
    const std::vector<std::string> floatBufferFailed = concat(
        {untilEffect,
         {kCreateDeclaration, kCreateFloatBuffer,
          "MessageBoxA(NULL, \"浮動小数点バッファの作成に失敗しました.\", NULL, MB_OK)", "declaration#1.Release()"},
         release3,
         {kUnregister}});
    return {
        {"ClassRegistration",
         [] { rec::failNext(rec::Op::RegisterClassExA); },
         {{false, boxtext::kClassRegistration, nullptr}},
         {kGetModule, kLoadCursor, kRegisterClass,
          "MessageBoxA(NULL, \"ウィンドウクラスの登録に失敗.\", NULL, MB_OK)"}},
        {"WindowCreation",
         [] { rec::failNext(rec::Op::CreateWindowExA); },
         {{false, boxtext::kWindowCreation, nullptr}},
         concat({windowCreated(), {"MessageBoxA(NULL, \"ウィンドウの作成に失敗.\", NULL, MB_OK)"}})},
        {"Direct3DObject",
         [] { rec::failNext(rec::Op::Direct3DCreate9); },
         {{true, boxtext::kDirect3DCreation, boxtext::kErrorCaption}, kRenderBox},
         concat({windowCreated(),
                 {kCreateD3D, "MessageBoxA(window#1, \"Direct3Dの初期化に失敗しました.\", \"エラー\", MB_OK)",
                  kRenderBoxCall, kUnregister}})},
        {"DeviceTwice",
         [] { rec::failNext(rec::Op::CreateDevice, 2, D3DERR_NOTAVAILABLE); },
         {{true, boxtext::kDeviceCreation, boxtext::kErrorCaption}, kRenderBox},
         deviceFailed},
        {"DeviceTwicePositiveResult",
         [] { rec::failNext(rec::Op::CreateDevice, 2, HRESULT{1}); },
         {{true, boxtext::kDeviceCreation, boxtext::kErrorCaption}, kRenderBox},
         deviceFailed},
        // The buffer's text is the box's text; the buffer is released once the box is closed.
        {"EffectWithCompileMessages",
         [] { rec::failEffectLoad(kCompileMessages); },
         {{true, kCompileMessages, boxtext::kShaderCompileCaption}, kRenderBox},
         concat({untilEffect,
                 {"buffer#1.GetBufferPointer()",
                  "MessageBoxA(window#1, \"shader.bin(12,3): error X3004: エラー\\nline two\", "
                  "\"シェーダーコンパイルエラー\", MB_OK)",
                  "buffer#1.Release()", kRenderBoxCall, "device#1.Release()", "d3d#1.Release()", kUnregister}})},
        // Without a buffer there is nothing to show but the caller's box.
        {"EffectWithoutCompileMessages", [] { rec::failEffectLoad(nullptr); }, {kRenderBox}, effectFailedQuietly},
        {"EffectPositiveResult", [] { rec::failEffectLoad(nullptr, HRESULT{1}); }, {kRenderBox}, effectFailedQuietly},
        // The buffer is not attempted, and the scene's own box is the only one.
        {"VertexDeclaration",
         [] { rec::failNext(rec::Op::CreateVertexDeclaration, 1, E_OUTOFMEMORY); },
         {{false, boxtext::kDeclarationCreation, nullptr}},
         declarationFailed},
        {"VertexDeclarationPositiveResult",
         [] { rec::failNext(rec::Op::CreateVertexDeclaration, 1, HRESULT{1}); },
         {{false, boxtext::kDeclarationCreation, nullptr}},
         declarationFailed},
        // A device without float render targets: the declaration made before stays until release.
        {"FloatBuffer",
         [] { rec::failNext(rec::Op::CreateTexture, 1, D3DERR_INVALIDCALL); },
         {{false, boxtext::kFloatBufferCreation, nullptr}},
         floatBufferFailed},
        {"FloatBufferPositiveResult",
         [] { rec::failNext(rec::Op::CreateTexture, 1, HRESULT{0x7FFFFFFF}); },
         {{false, boxtext::kFloatBufferCreation, nullptr}},
         floatBufferFailed},
    };
}

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailure, ShowsItsBoxesOnHiddenWindowReleasesEverythingAndExitsWithZero) {
    const FailureCase& failure = GetParam();
    testsupport::runInFreshProcessWithExit(
        [&failure] {
            failure.script();
            const int exitCode = testsupport::callWinMain();
            rec::mark(kReturned);

            EXPECT_EQ(exitCode, 0);
            const std::vector<std::string> made = runlog::systemCalls();
            EXPECT_TRUE(made == failure.calls) << runlog::difference(made, failure.calls);

            const std::vector<rec::MessageBoxRecord>& boxes = rec::messageBoxes();
            ASSERT_EQ(boxes.size(), failure.boxes.size());
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                SCOPED_TRACE("box " + std::to_string(i));
                const Box& expected = failure.boxes[i];
                EXPECT_EQ(boxes[i].text, expected.text);
                EXPECT_EQ(boxes[i].ownerName, expected.ownedByWindow ? "window#1" : "NULL");
                EXPECT_EQ(boxes[i].hasCaption, expected.caption != nullptr);
                EXPECT_EQ(boxes[i].caption, expected.caption ? expected.caption : "");
                EXPECT_EQ(boxes[i].type, MB_OK);
                EXPECT_FALSE(boxes[i].ownerVisible);
            }

            for (const rec::WindowRecord& window : rec::windows())
                EXPECT_FALSE(window.everShown);
            EXPECT_TRUE(lightstate::untouched());
            apptest::expectNothingHeld();
        },
        // Render's destructor finds nothing left on any path.
        [] { return runlog::problemsAtProcessEnd(kReturned); });
}

INSTANTIATE_TEST_SUITE_P(Causes, StartUpFailure, ::testing::ValuesIn(failureCases()),
                         [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

}  // namespace
