// Render::init on its own: the presentation record built from its arguments,
// and the destructor that releases at process exit whatever is still held.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gfx/render.h"
#include "platform/recording/recording.h"
#include "tests/app/run_log.h"
#include "tests/support/fresh_process.h"

namespace {

// A plain window for the device to sit on, as WinMain would give it.
HWND makeWindow() {
    // RegisterClassExA fails if this class is already registered in the process, and the EXPECT_NE
    // reports that.
    WNDCLASSEXA windowClass;
    std::memset(&windowClass, 0, sizeof(windowClass));
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "renderTest";
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
    // 656 by 519 is only the window's outer size. The back buffer size under test comes from
    // init's own arguments.
    HWND window = CreateWindowExA(0, "renderTest", "t", WS_OVERLAPPEDWINDOW, 0, 0, 656, 519, NULL, NULL,
                                  windowClass.hInstance, NULL);
    EXPECT_NE(window, nullptr);
    return window;
}

// The earliest recorded call with that exact name, or null when none was recorded.
const rec::Call* firstCall(const std::string& name) {
    for (const rec::Call& call : rec::log()) {
        if (call.name == name) return &call;
    }
    return nullptr;
}

struct SizeCase {
    const char* name;
    int width, height;
    bool windowed;
};

// Lets GoogleTest print the case's name in failure messages instead of its raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class PresentationRecord : public ::testing::TestWithParam<SizeCase> {};

// The whole record, padding included, is zero but for the fields the device
// needs; size and windowed mode come from the arguments.
TEST_P(PresentationRecord, IsZeroFilledThenTakesSizeAndModeFromTheArguments) {
    const SizeCase c = GetParam();
    testsupport::runInFreshProcess([c] {
        HWND window = makeWindow();
        ASSERT_TRUE(g_render.init(window, c.width, c.height, c.windowed));

        // memset also zeroes the padding, so the byte-wise comparison matches only if init cleared
        // the whole record the same way.
        D3DPRESENT_PARAMETERS expected;
        std::memset(&expected, 0, sizeof(expected));
        expected.BackBufferWidth = static_cast<UINT>(c.width);
        expected.BackBufferHeight = static_cast<UINT>(c.height);
        expected.BackBufferFormat = D3DFMT_A8R8G8B8;
        expected.BackBufferCount = 2;
        expected.SwapEffect = D3DSWAPEFFECT_DISCARD;
        expected.Windowed = c.windowed ? 1 : 0;
        expected.EnableAutoDepthStencil = 1;
        expected.AutoDepthStencilFormat = D3DFMT_D16;
        expected.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        const unsigned char* expectedBytes = reinterpret_cast<const unsigned char*>(&expected);

        const rec::Call* creation = firstCall("CreateDevice");
        ASSERT_NE(creation, nullptr);
        EXPECT_EQ(creation->bytes, std::vector<unsigned char>(expectedBytes, expectedBytes + sizeof(expected)));
        // The recorded arguments must start with adapter 0, the hardware device type, the window
        // as the recorder names it and the flags value 0x40, followed by the record's dump.
        const std::string leading = "0, D3DDEVTYPE_HAL, " + rec::nameOf(window) + ", 0x40, {";
        EXPECT_EQ(creation->args.substr(0, leading.size()), leading);
        EXPECT_EQ(rec::errors(), std::vector<std::string>{});
    });
}

INSTANTIATE_TEST_SUITE_P(Arguments, PresentationRecord,
                         ::testing::Values(SizeCase{"Windowed640x480", 640, 480, true},
                                           SizeCase{"FullScreen800x600", 800, 600, false}),
                         [](const ::testing::TestParamInfo<SizeCase>& param) { return param.param.name; });

struct HeldCase {
    const char* name;
    std::function<void()> script;
    bool initSucceeds;
    std::vector<std::string> releasedAtExit;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class DestructorAtExit : public ::testing::TestWithParam<HeldCase> {};

// Without Main::release, Render's destructor releases what start-up left,
// newest first, and leaves nothing referenced.
TEST_P(DestructorAtExit, ReleasesWhatIsStillHeldNewestFirst) {
    // c refers to a parameter GoogleTest owns. Only the first lambda reads it; the exit check
    // works from expected.
    const HeldCase& c = GetParam();
    // The check at exit runs after the test framework's statics are gone: it keeps its own copy.
    const std::vector<std::string> expected = c.releasedAtExit;
    testsupport::runInFreshProcessWithExit(
        [&c] {
            HWND window = makeWindow();
            // The script arranges a failure before init, so that failure hits the start-up under
            // test.
            c.script();
            EXPECT_EQ(g_render.init(window, 640, 480, true), c.initSucceeds);
            // Everything recorded after this mark is what the process exit released.
            rec::mark("exit");
        },
        [expected]() -> std::string {
            std::string problems;
            const std::vector<std::string> released = runlog::systemCallsAfterMark("exit");
            if (released != expected) problems += "at exit: " + runlog::difference(released, expected) + "\n";
            for (const std::string& leak : rec::leaks())
                problems += "still referenced: " + leak + "\n";
            for (const std::string& error : rec::errors())
                problems += "platform error: " + error + "\n";
            return problems;
        });
}

// Each case fails a later step of start-up and lists, newest first, the releases of what earlier
// steps created. A failed effect load leaves the device and Direct3D object, a failed device only
// the Direct3D object, and a failed Direct3DCreate9 nothing.
INSTANTIATE_TEST_SUITE_P(
    StartUp, DestructorAtExit,
    ::testing::Values(
        HeldCase{"Complete", [] {}, true, {"effect#1.Release()", "device#1.Release()", "d3d#1.Release()"}},
        HeldCase{
            "EffectFailed", [] { rec::failEffectLoad(nullptr); }, false, {"device#1.Release()", "d3d#1.Release()"}},
        HeldCase{"DeviceFailed", [] { rec::failNext(rec::Op::CreateDevice, 2); }, false, {"d3d#1.Release()"}},
        HeldCase{"NothingCreated", [] { rec::failNext(rec::Op::Direct3DCreate9); }, false, {}}),
    [](const ::testing::TestParamInfo<HeldCase>& param) { return param.param.name; });

}  // namespace
