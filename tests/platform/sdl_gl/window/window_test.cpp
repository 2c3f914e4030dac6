// Window classes, window creation and the client area, titles, visibility,
// destruction, the display's metrics, and handles that are null or stale.
#include <functional>
#include <memory>
#include <string>

#include "tests/e2e/x11_probe.h"
#include "tests/platform/sdl_gl/window/test_window.h"
#include "tests/platform/sdl_gl/window/x11_window_of.h"

namespace windowtest {
namespace {

// Each test also holds a connection to the X server, to check what the display itself shows beyond
// what SDL reports.
class WindowTest : public WindowLayerTest {
protected:
    xprobe::Probe probe_;
};

// A window style and whether SDL's window must be resizable for it.
struct FrameCase {
    const char* name;
    DWORD style;
    bool resizable;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ClientAreaTest : public WindowTest, public ::testing::WithParamInterface<FrameCase> {};

// The outer size AdjustWindowRect gives for a client area is taken back by
// CreateWindowExA, whatever frame the style implies, and the client area
// lands where the outer rectangle put it.
TEST_P(ClientAreaTest, OuterSizeFromAdjustWindowRectGivesTheClientArea) {
    const FrameCase& frame = GetParam();
    RECT rect = {0, 0, 640, 480};
    // The adjusted rectangle is kept to predict where the client area lands: its left and top go
    // negative by the frame's width and height.
    ASSERT_TRUE(AdjustWindowRect(&rect, frame.style, FALSE));
    const int x = 100;
    const int y = 60;
    // createWindow applies the same adjustment, so SDL must report the original 640 by 480 as the
    // window size.
    HWND window = createWindow(frame.style, "client area", 640, 480, x, y);
    ASSERT_NE(window, nullptr);
    SDL_Window* sdlWindow = sdlWindowOf(window);
    ASSERT_NE(sdlWindow, nullptr);

    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    const Uint32 flags = SDL_GetWindowFlags(sdlWindow);
    EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);
    // Windows start hidden unless the style has WS_VISIBLE.
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
    // Resizability follows the thick frame: WS_OVERLAPPEDWINDOW and WS_THICKFRAME include it, the
    // caption-only style and WS_OVERLAPPED do not.
    EXPECT_EQ((flags & SDL_WINDOW_RESIZABLE) != 0, frame.resizable);

    // Hidden until shown: the X window exists but is not mapped.
    ASSERT_TRUE(probe_.connected());
    const xprobe::XWindow x11Window = x11WindowOf(window);
    ASSERT_NE(x11Window, 0u);
    EXPECT_TRUE(probe_.state(x11Window).exists);
    EXPECT_FALSE(probe_.state(x11Window).viewable);

    // ShowWindow returns whether the window was visible before, so FALSE here and TRUE below both
    // report the previous state.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));  // was hidden
    EXPECT_TRUE(UpdateWindow(window));
    const xprobe::WindowState shown = probe_.state(x11Window);
    EXPECT_TRUE(shown.viewable);
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    // No window manager draws a frame here, so the client area sits exactly
    // inside the reported frame.
    EXPECT_EQ(shown.x, x - rect.left);
    // For example, if the frame gave rect.left = -8, a window made at x 100 shows its client area
    // at 108.
    EXPECT_EQ(shown.y, y - rect.top);

    EXPECT_TRUE(ShowWindow(window, SW_HIDE));  // was visible
    EXPECT_FALSE(probe_.state(x11Window).viewable);
}

INSTANTIATE_TEST_SUITE_P(Styles, ClientAreaTest,
                         ::testing::Values(FrameCase{"OverlappedWindow", WS_OVERLAPPEDWINDOW, true},
                                           FrameCase{"FixedWithCaption", WS_CAPTION | WS_SYSMENU, false},
                                           FrameCase{"ResizableWithoutCaption", WS_THICKFRAME, true},
                                           FrameCase{"NoFrame", WS_OVERLAPPED, false}),
                         [](const ::testing::TestParamInfo<FrameCase>& param) { return param.param.name; });

// WS_VISIBLE in the style maps the X window during creation, without a ShowWindow call.
TEST_F(WindowTest, VisibleStyleShowsTheWindowAtCreation) {
    HWND window = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(probe_.state(x11WindowOf(window)).viewable);
}

TEST_F(WindowTest, CentredWindowOfTheApplicationFitsTheDisplay) {
    // The application's own arithmetic on this display (1280 x 1024).
    RECT rect = {0, 0, 640, 480};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Centres the outer rectangle on the screen reported by GetSystemMetrics.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND window = createWindow(WS_OVERLAPPEDWINDOW, "Vandreth", 640, 480, x, y);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    const xprobe::WindowState shown = probe_.state(x11WindowOf(window));
    EXPECT_GE(shown.x, 0);
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.x + shown.width, 1280);
    EXPECT_LE(shown.y + shown.height, 1024);
    // Horizontally the client area is centred to the pixel: the frame is
    // symmetric left and right.
    EXPECT_EQ(shown.x, (1280 - 640) / 2);
}

TEST_F(WindowTest, SystemMetricsAreTheDisplaySize) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    // Any index other than the two screen sizes, a negative one included, gives 0.
    EXPECT_EQ(GetSystemMetrics(2), 0);
    EXPECT_EQ(GetSystemMetrics(-1), 0);
}

struct TitleCase {
    const char* name;
    const char* cp932;
    const char* utf8;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleTest : public WindowTest, public ::testing::WithParamInterface<TitleCase> {};

// Titles arrive in code page 932 and reach SDL and the display as UTF-8;
// bytes that are not code page 932 become U+FFFD instead of breaking it.
TEST_P(TitleTest, TitleReachesTheDisplayAsUtf8) {
    HWND window = createWindow(WS_OVERLAPPEDWINDOW, GetParam().cp932);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(sdlWindowOf(window))), GetParam().utf8);
    // Checked on both SDL's window and the X window, so the conversion must reach the display and
    // not stop inside SDL.
    EXPECT_EQ(probe_.title(x11WindowOf(window)), GetParam().utf8);
}

// A lead byte with nothing after it becomes one U+FFFD without swallowing the text before it, and
// an empty title stays empty.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleTest,
    ::testing::Values(
        TitleCase{"Ascii", "Vandreth", u8"Vandreth"},
        TitleCase{
            "Japanese",
            "\x83\x56\x83\x46\x81\x5B\x83\x5F\x81\x5B\x83\x52\x83\x93\x83\x70\x83\x43\x83\x8B\x83\x47\x83\x89\x81\x5B",
            u8"シェーダーコンパイルエラー"},
        TitleCase{"LoneLeadByteAtEnd", "abc\x81", u8"abc\uFFFD"},
        TitleCase{"UndefinedBytes",
                  "\xFF"
                  "x\xA0",
                  u8"\uFFFDx\uFFFD"},
        TitleCase{"Empty", "", u8""}),
    [](const ::testing::TestParamInfo<TitleCase>& param) { return param.param.name; });

TEST_F(WindowTest, ModuleAndArrowCursorHandlesExist) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    // The module handle is the same value on every call.
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

TEST_F(WindowTest, RegistrationRefusesBadRecordsAndDuplicates) {
    // Builds a class record in which only the size, procedure and name vary, every other field
    // zero.
    auto record = [](UINT cbSize, WNDPROC procedure, LPCSTR name) {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = cbSize;
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = name;
        return windowClass;
    };
    const WNDPROC procedure = DefWindowProcA;
    // Each of these must be refused: cbSize must be exactly the record's size, a procedure and a
    // non-empty name are required, and names clash with the registered class whatever their case.
    const WNDCLASSEXA refused[] = {
        record(0, procedure, "fresh"),
        record(sizeof(WNDCLASSEXA) - 1, procedure, "fresh"),
        record(sizeof(WNDCLASSEXA) + 1, procedure, "fresh"),
        record(sizeof(WNDCLASSEXA), nullptr, "fresh"),
        record(sizeof(WNDCLASSEXA), procedure, nullptr),
        record(sizeof(WNDCLASSEXA), procedure, ""),
        record(sizeof(WNDCLASSEXA), procedure, kClassName),         // already registered
        record(sizeof(WNDCLASSEXA), procedure, "WINDOWTESTCLASS"),  // names ignore case
    };
    for (const WNDCLASSEXA& windowClass : refused) {
        EXPECT_EQ(RegisterClassExA(&windowClass), 0) << "cbSize " << windowClass.cbSize;
    }
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
    // None of the refused records registered "fresh", so there is nothing to unregister.
    EXPECT_FALSE(UnregisterClassA("fresh", nullptr));
    EXPECT_FALSE(UnregisterClassA(nullptr, nullptr));

    // The same name with valid fields is accepted, so each refusal above came from the one field
    // it changed.
    const WNDCLASSEXA accepted = record(sizeof(WNDCLASSEXA), procedure, "fresh");
    EXPECT_NE(RegisterClassExA(&accepted), 0);
    EXPECT_TRUE(UnregisterClassA("fresh", nullptr));
}

TEST_F(WindowTest, UnknownClassGivesNoWindow) {
    EXPECT_EQ(
        CreateWindowExA(0, "noSuchClass", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(CreateWindowExA(0, nullptr, "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, ClassStaysRegisteredWhileItHasWindows) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    // Unregistering fails while a window of the class still exists and works once it is gone.
    EXPECT_FALSE(UnregisterClassA(kClassName, nullptr));
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    // Registered again for the fixture, which unregisters it at the end.
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(WNDCLASSEXA);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = kClassName;
    // Registered again because TearDown expects to unregister the class and fails otherwise.
    EXPECT_NE(RegisterClassExA(&windowClass), 0);
}

TEST_F(WindowTest, DestroyWindowSendsDestroyAndRemovesTheSdlWindow) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    const Uint32 id = SDL_GetWindowID(sdlWindowOf(window));
    ASSERT_NE(SDL_GetWindowFromID(id), nullptr);

    EXPECT_TRUE(DestroyWindow(window));
    // Creation recorded nothing, so the list holds just the WM_DESTROY sent during DestroyWindow.
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].message, WM_DESTROY);
    EXPECT_EQ(received()[0].window, window);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    // The handle no longer maps to any SDL window.
    EXPECT_EQ(sdlWindowOf(window), nullptr);
    // A second DestroyWindow on the same handle returns FALSE and sends nothing.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(received().size(), 1u);  // no second WM_DESTROY
}

// A device may still hold a GL context made on the window when the window is
// destroyed: the SDL window outlives the handle until the context is gone.
TEST_F(WindowTest, SdlWindowWithCurrentContextOutlivesItsHandle) {
    HWND window = createWindow();
    ASSERT_NE(window, nullptr);
    SDL_Window* sdlWindow = sdlWindowOf(window);
    const Uint32 id = SDL_GetWindowID(sdlWindow);
    // Creating the context also makes it current on this window.
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    int major = 0;
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    // The context attributes in force ask for a 3.x core profile context.
    EXPECT_EQ(major, 3);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);

    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(sdlWindowOf(window), nullptr);
    // The handle is gone, yet the SDL window still exists under its id and is no longer shown.
    EXPECT_EQ(SDL_GetWindowFromID(id), sdlWindow);
    EXPECT_FALSE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), sdlWindow);

    SDL_GL_DeleteContext(context);
    MSG msg;
    // Once the context is deleted, the next look at the queue frees the SDL window; PM_NOREMOVE
    // leaves any queued message in place.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
}

// Makes a bad handle, given the live window so that one case can be derived from it.
struct BadHandle {
    const char* name;
    std::function<HWND(HWND live)> make;
};

void PrintTo(const BadHandle& c, std::ostream* os) { *os << c.name; }

class BadHandleTest : public WindowTest, public ::testing::WithParamInterface<BadHandle> {};

// Every call given a null, destroyed or made-up handle fails quietly and
// leaves the live window alone.
TEST_P(BadHandleTest, CallsFailSafely) {
    HWND live = createWindow();
    ASSERT_NE(live, nullptr);
    HWND bad = GetParam().make(live);

    EXPECT_FALSE(ShowWindow(bad, SW_SHOWDEFAULT));
    EXPECT_FALSE(UpdateWindow(bad));
    EXPECT_FALSE(DestroyWindow(bad));
    EXPECT_EQ(DefWindowProcA(bad, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(sdlWindowOf(bad), nullptr);
    MSG msg = {};
    msg.hwnd = bad;
    msg.message = WM_CLOSE;
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    // A null window filter means any window, so only non-null bad handles are checked here:
    // nothing matches them, and GetMessageA returns -1 instead of waiting forever.
    if (bad != nullptr) {
        EXPECT_FALSE(PeekMessageA(&msg, bad, 0, 0, PM_REMOVE));
        EXPECT_EQ(GetMessageA(&msg, bad, 0, 0), -1);
    }
    // The live window must still have its SDL window after all these calls.
    EXPECT_NE(sdlWindowOf(live), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Handles, BadHandleTest,
                         ::testing::Values(BadHandle{"Null",
                                                     [](HWND) -> HWND {
                                                         return nullptr;
                                                     }},
                                           BadHandle{"Destroyed",
                                                     [](HWND) -> HWND {
                                                         RECT rect = {0, 0, 10, 10};
                                                         // Made and destroyed outside createWindow's list, so
                                                         // the handle is one the layer issued and then
                                                         // retired.
                                                         HWND gone = CreateWindowExA(
                                                             0, kClassName, "gone", WS_OVERLAPPED, 0, 0, rect.right,
                                                             rect.bottom, nullptr, nullptr, nullptr, nullptr);
                                                         DestroyWindow(gone);
                                                         return gone;
                                                     }},
                                           BadHandle{"MadeUp",
                                                     [](HWND) -> HWND {
                                                         // A value the layer never issued.
                                                         return reinterpret_cast<HWND>(0x1234);
                                                     }},
                                           BadHandle{"PointsIntoTheLiveOne",
                                                     [](HWND live) -> HWND {
                                                         // An address one byte into the live handle, which
                                                         // must not be taken for it.
                                                         return reinterpret_cast<HWND>(reinterpret_cast<char*>(live) +
                                                                                       1);
                                                     }}),
                         [](const ::testing::TestParamInfo<BadHandle>& param) { return param.param.name; });

TEST_F(WindowTest, NullRecordsAreRefused) {
    // Each call given a null record fails instead of writing through it.
    EXPECT_FALSE(AdjustWindowRect(nullptr, WS_OVERLAPPEDWINDOW, FALSE));
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
    EXPECT_FALSE(TranslateMessage(nullptr));
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
}

}  // namespace
}  // namespace windowtest
