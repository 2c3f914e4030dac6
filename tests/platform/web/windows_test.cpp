// The window layer on a page stand-in: what the page is asked to do, and
// how its input reaches the window procedure through the message loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/win32_api.h"
#include "platform/web/webgl_context.h"
#include "tests/platform/web/test_page.h"

namespace {

constexpr char kClassName[] = "webTestClass";

std::vector<MSG>& procedureLog() {
    static std::vector<MSG> messages;
    return messages;
}

// The demo's procedure: WM_DESTROY posts the quit, the rest goes to the default.
LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    procedureLog().push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<UINT> procedureMessages() {
    std::vector<UINT> ids;
    for (const MSG& msg : procedureLog()) {
        ids.push_back(msg.message);
    }
    return ids;
}

class WebWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testpage_reset(1280, 720);
        procedureLog().clear();
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof(WNDCLASSEXA);
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }

    void TearDown() override {
        for (HWND window : windows_) {
            DestroyWindow(window);
        }
        // Whatever the test left queued, the quit included.
        MSG msg;
        for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        }
        EXPECT_TRUE(UnregisterClassA(kClassName, nullptr));
    }

    // A window with a 640 x 480 client area, as the demo makes it.
    HWND create(const char* title = "Vandreth") {
        RECT rect = {0, 0, 640, 480};
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
        HWND window = CreateWindowExA(0, kClassName, title, WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                                      rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (window != nullptr) {
            windows_.push_back(window);
        }
        return window;
    }

    // The demo's loop, bounded: one message or one "frame" per iteration.
    // Returns the quit's wParam, or -1 if no quit came within the bound.
    int runLoop(int maxIterations, int* frames = nullptr) {
        MSG msg = {};
        for (int i = 0; i < maxIterations; ++i) {
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                if (!GetMessageA(&msg, nullptr, 0, 0)) {
                    return static_cast<int>(msg.wParam);
                }
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            } else if (frames != nullptr) {
                ++*frames;
            }
        }
        return -1;
    }

    std::vector<HWND> windows_;
};

TEST_F(WebWindowTest, TheWindowIsTheCanvasHiddenUntilShownTitledAndSizedByItsClientArea) {
    HWND window = create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(testpage::log(), "attach\ntitle Vandreth\nsize 640x480");
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_TRUE(UpdateWindow(window));
    EXPECT_TRUE(ShowWindow(window, SW_SHOWDEFAULT));  // was visible already: nothing more asked
    EXPECT_EQ(testpage::log(), "attach\ntitle Vandreth\nsize 640x480\nshow");
}

TEST_F(WebWindowTest, TitleIsDecodedFromCodePage932) {
    // "ウィンドウ" in code page 932.
    ASSERT_NE(create("\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45"), nullptr);
    EXPECT_EQ(testpage::log(), "attach\ntitle ウィンドウ\nsize 640x480");
}

TEST_F(WebWindowTest, ScreenMetricsAreTheViewportAndTheFrameIsThePagesOwn) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
    EXPECT_EQ(GetSystemMetrics(42), 0);
    // A one-pixel border and a 30-pixel title bar, as web/index.html draws them.
    RECT rect = {0, 0, 640, 480};
    ASSERT_TRUE(AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE));
    EXPECT_EQ(rect.left, -1);
    EXPECT_EQ(rect.top, -31);
    EXPECT_EQ(rect.right, 641);
    EXPECT_EQ(rect.bottom, 481);
    EXPECT_FALSE(AdjustWindowRect(nullptr, WS_OVERLAPPEDWINDOW, FALSE));
}

TEST_F(WebWindowTest, OnlyTheFirstWindowGetsThePagesFrame) {
    HWND first = create();
    HWND second = create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(testpage::log(),
              "attach\ntitle Vandreth\nsize 640x480\nattach without frame\ntitle Vandreth\nsize 640x480");
}

TEST_F(WebWindowTest, ThePagesCloseControlEndsTheLoopThroughDestroyWithZero) {
    HWND window = create();
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    testpage_click_close(0, 5);
    int frames = 0;
    EXPECT_EQ(runLoop(100000, &frames), 0);
    EXPECT_GT(frames, 0);  // the loop drew while it waited for the click
    EXPECT_EQ(procedureMessages(), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(testpage::log(), "attach\ntitle Vandreth\nsize 640x480\nshow\nhide\ndetach");
    // The handle is stale now.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
}

TEST_F(WebWindowTest, AltF4ReachesTheProcedureAsSystemKeysAndClosesTheWindow) {
    HWND window = create();
    ASSERT_NE(window, nullptr);
    testpage_key(0, 0, 1, VK_MENU, 1, 0);
    testpage_key(0, 0, 1, VK_F4, 1, 0);
    EXPECT_EQ(runLoop(100000), 0);
    ASSERT_EQ(procedureMessages(),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(procedureLog()[0].wParam, static_cast<WPARAM>(VK_MENU));
    EXPECT_EQ(procedureLog()[1].wParam, static_cast<WPARAM>(VK_F4));
    EXPECT_EQ(procedureLog()[1].hwnd, window);
}

TEST_F(WebWindowTest, OtherKeysChangeNothing) {
    HWND window = create();
    ASSERT_NE(window, nullptr);
    testpage_key(0, 0, 1, 'Q', 0, 0);
    testpage_key(0, 0, 0, 'Q', 0, 0);
    testpage_key(0, 0, 1, 0x1B, 0, 0);  // Escape
    EXPECT_EQ(runLoop(2000), -1);
    EXPECT_EQ(procedureMessages(), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN}));
    EXPECT_EQ(procedureLog()[1].wParam, static_cast<WPARAM>('q'));
}

// Without the yield in an empty poll the browser would never run, and input
// would never arrive: a loop that only polls must still see it.
TEST_F(WebWindowTest, AnEmptyPollLetsThePageDeliverInput) {
    ASSERT_NE(create(), nullptr);
    testpage_click_close(0, 20);
    MSG msg = {};
    bool seen = false;
    const double start = testpage_now();
    while (!seen && testpage_now() - start < 10000) {
        seen = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(msg.message, WM_SYSCOMMAND);
}

TEST_F(WebWindowTest, GetMessageWaitsForInput) {
    HWND window = create();
    ASSERT_NE(window, nullptr);
    testpage_key(0, 50, 1, 'A', 0, 0);
    const double start = testpage_now();
    MSG msg = {};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_GE(testpage_now() - start, 40.0);
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
}

TEST_F(WebWindowTest, GetMessageWithoutAnyWindowReturnsAtOnce) {
    MSG msg = {};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
    EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
}

// Win32 tells a class atom or a resource number from a string pointer by
// its value being under 0x10000, so no data may live there.
TEST(WebMemoryTest, NoDataLivesWhereAtomsAreNumbered) {
    static const char literal[] = "sampleClass";
    int onStack = 0;
    auto onHeap = std::make_unique<int>(0);
    EXPECT_GE(reinterpret_cast<std::uintptr_t>(literal), 0x10000u);
    EXPECT_GE(reinterpret_cast<std::uintptr_t>("a literal"), 0x10000u);
    EXPECT_GE(reinterpret_cast<std::uintptr_t>(&onStack), 0x10000u);
    EXPECT_GE(reinterpret_cast<std::uintptr_t>(onHeap.get()), 0x10000u);
}

}  // namespace

// Present waits for the browser's next animation frame; the page's frame
// counter (its frame rate, and what the browser tests wait for) must count
// each such wait once, though the program is suspended and resumed in it.
TEST_F(WebWindowTest, EachPresentCountsOneFrameOnThePage) {
    web::presentAndWait();
    const int first = testpage_frames();
    ASSERT_GT(first, 0);
    for (int i = 0; i < 5; ++i) {
        web::presentAndWait();
    }
    EXPECT_EQ(testpage_frames(), first + 5);
}
