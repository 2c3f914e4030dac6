// Window classes, windows, showing and the client area, destruction, and
// the display's size.
//
// Windows, and the platforms with it:
// - RegisterClassExA refuses a record whose cbSize is not the record's size,
//   and a name already registered, in any case;
//   UnregisterClassA refuses a class while a window of it exists. The atom RegisterClassExA returns stands for the
//   name wherever a class name is asked for.
// - CreateWindowExA makes the window hidden unless the style has WS_VISIBLE;
//   given the outer size AdjustWindowRect computed for a client area, the
//   window has exactly that client area, at the outer position less
//   AdjustWindowRect's left and top.
// - ShowWindow returns whether the window was visible before.
// - DestroyWindow sends WM_DESTROY before it returns, once; from then on the
//   handle is stale and DestroyWindow, ShowWindow and DefWindowProcA given
//   it do nothing.
// - GetSystemMetrics gives the primary display's size for SM_CXSCREEN and
//   SM_CYSCREEN, and 0 for any index it does not know.
// - AdjustWindowRect gives the frame the style names.
// Left to the platform: which other messages creating or showing a window
// sends (Windows sends several; the system handles none of them), and the
// frame of a window whose style names no caption (Windows gives every
// overlapped top-level window one; the system's window has one anyway).
// Left out, as Windows leaves them undefined: a null record or class name, an
// empty class name, a class without a procedure (Windows may register it,
// refuse it or end the program), and UpdateWindow given a destroyed window
// (Windows may still report success).
#include <cstdint>

#include "tests/contract/contract_test.h"

namespace contract {
namespace {

using ::testing::ElementsAreArray;

class Window : public ContractTest {};

WNDCLASSEXA classRecord(UINT cbSize, WNDPROC procedure, LPCSTR name) {
    WNDCLASSEXA record = {};
    record.cbSize = cbSize;
    record.lpfnWndProc = procedure;
    record.lpszClassName = name;
    return record;
}

TEST_F(Window, RegistrationRefusesBadRecordsAndTakenNames) {
    const WNDPROC procedure = DefWindowProcA;
    const struct {
        const char* why;
        WNDCLASSEXA record;
    } refused[] = {
        {"cbSize 0", classRecord(0, procedure, "fresh")},
        {"cbSize one short", classRecord(sizeof(WNDCLASSEXA) - 1, procedure, "fresh")},
        {"cbSize one over", classRecord(sizeof(WNDCLASSEXA) + 1, procedure, "fresh")},
        {"taken", classRecord(sizeof(WNDCLASSEXA), procedure, kClassName)},
        {"taken in another case", classRecord(sizeof(WNDCLASSEXA), procedure, "CONTRACTCLASS")},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(RegisterClassExA(&c.record), 0) << c.why;
    }
    EXPECT_FALSE(UnregisterClassA("fresh", nullptr)) << "never registered";

    const WNDCLASSEXA accepted = classRecord(sizeof(WNDCLASSEXA), procedure, "fresh");
    EXPECT_NE(RegisterClassExA(&accepted), 0);
    EXPECT_TRUE(UnregisterClassA("FRESH", nullptr)) << "names ignore case";
}

TEST_F(Window, AClassAtomStandsForItsName) {
    const WNDCLASSEXA record = classRecord(sizeof(WNDCLASSEXA), DefWindowProcA, "byAtom");
    const ATOM atom = RegisterClassExA(&record);
    ASSERT_NE(atom, 0);
    const LPCSTR name = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(atom));
    HWND window =
        CreateWindowExA(0, name, "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(UnregisterClassA(name, nullptr)) << "a window of the class exists";
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA(name, nullptr));
    EXPECT_EQ(
        CreateWindowExA(0, "byAtom", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
        nullptr)
        << "the class is gone by its name too";
}

TEST_F(Window, ClassStaysRegisteredWhileItHasWindows) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(UnregisterClassA(kClassName, nullptr));
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    const WNDCLASSEXA again = classRecord(sizeof(WNDCLASSEXA), DefWindowProcA, kClassName);
    EXPECT_NE(RegisterClassExA(&again), 0);  // for the fixture to unregister
}

TEST_F(Window, UnknownClassGivesNoWindow) {
    EXPECT_EQ(
        CreateWindowExA(0, "noSuchClass", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(CreateWindowExA(0, nullptr, "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

struct StyleCase {
    const char* name;
    DWORD style;
    bool framed;
    bool captioned;
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class ClientArea : public ContractTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(ClientArea, IsWhatAdjustWindowRectWasAskedFor) {
    const StyleCase& c = GetParam();
    RECT rect = {0, 0, 640, 480};
    ASSERT_TRUE(AdjustWindowRect(&rect, c.style, FALSE));
    if (c.framed) {
        EXPECT_LT(rect.left, 0);
        EXPECT_LT(rect.top, 0);
        if (c.captioned) {
            EXPECT_LT(rect.top, rect.left) << "the caption is above the client area";
        }
        EXPECT_GT(rect.right, 640);
        EXPECT_GT(rect.bottom, 480);
    } else {
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, 640);
        EXPECT_EQ(rect.bottom, 480);
    }
    if (!c.captioned) {
        return;  // the window would have a caption AdjustWindowRect left out
    }
    const int x = 100;
    const int y = 60;
    HWND window = createWindow(c.style, 640, 480, x, y);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(platform().visible(window));
    const RECT client = platform().clientArea(window);
    EXPECT_EQ(client.left, x - rect.left);
    EXPECT_EQ(client.top, y - rect.top);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
}

INSTANTIATE_TEST_SUITE_P(Contract, ClientArea,
                         ::testing::Values(StyleCase{"OverlappedWindow", WS_OVERLAPPEDWINDOW, true, true},
                                           StyleCase{"CaptionOnly", WS_CAPTION | WS_SYSMENU, true, true},
                                           StyleCase{"ResizableWithoutCaption", WS_THICKFRAME, true, false},
                                           StyleCase{"NoFrame", WS_OVERLAPPED, false, false}),
                         [](const ::testing::TestParamInfo<StyleCase>& param) { return param.param.name; });

TEST_F(Window, ShowWindowReturnsWhetherItWasVisible) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(platform().visible(window));
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_TRUE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(platform().visible(window));
    EXPECT_FALSE(ShowWindow(window, SW_HIDE));
}

TEST_F(Window, VisibleStyleShowsTheWindowAtCreation) {
    HWND window = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(platform().visible(window));
    EXPECT_TRUE(ShowWindow(window, SW_SHOWDEFAULT));
}

TEST_F(Window, DestroyWindowSendsDestroyOnceAndTheHandleGoesStale) {
    HWND window = createWindow();
    HWND other = createWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    forgetReceived();

    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_THAT(received(), ElementsAreArray({"WM_DESTROY"}));
    EXPECT_FALSE(platform().visible(window));
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_THAT(received(), ElementsAreArray({"WM_DESTROY"})) << "nothing more reaches a destroyed window";
    EXPECT_FALSE(platform().visible(window));
    EXPECT_TRUE(UpdateWindow(other)) << "other windows are untouched";
}

TEST_F(Window, SystemMetricsAreTheDisplaySize) {
    const ScreenSize screen = platform().screen();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height);
    EXPECT_EQ(GetSystemMetrics(100000), 0);
    EXPECT_EQ(GetSystemMetrics(-1), 0);
}

TEST_F(Window, ModuleAndArrowCursorAreFixedHandles) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("noSuchModule.dll"), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace
}  // namespace contract
