// The contract's driver for the web platform, run in headless Chromium on the
// scripted page stand-in of the platform's own tests (tests/platform/web/
// test_page), with a canvas for the device:
// a person's actions are the page's events, delivered as the page delivers
// them, and what a person sees is what the page was asked to show.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "platform/gl/gl_device.h"
#include "tests/contract/platform_driver.h"
#include "tests/platform/web/test_page.h"

namespace contract {
namespace {

constexpr int kViewportWidth = 1920;
constexpr int kViewportHeight = 1080;

int pageId(HWND window) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(window)); }

class WebDriver final : public Driver {
public:
    void beginCase() override { testpage_reset(kViewportWidth, kViewportHeight); }

    void clickCloseBox(HWND window) override { testpage_click_close(pageId(window), -1); }

    void key(HWND window, Key key, bool down, bool altHeld) override {
        testpage_key(pageId(window), -1, down ? 1 : 0, static_cast<int>(virtualKeyOf(key)), altHeld ? 1 : 0, 0);
    }

    // The page reports no pointer: no case moves it here (movesMouse).
    void moveMouse(HWND, int, int) override { ADD_FAILURE() << "the page has no pointer input"; }

    bool visible(HWND window) override { return testpage_visible(pageId(window)) != 0; }

    RECT clientArea(HWND window) override {
        const int id = pageId(window);
        const LONG x = testpage_client_area(id, 0);
        const LONG y = testpage_client_area(id, 1);
        return RECT{x, y, x + testpage_client_area(id, 2), y + testpage_client_area(id, 3)};
    }

    ScreenSize screen() override { return {kViewportWidth, kViewportHeight}; }

    // The stand-in answers every box at once, as Return would.
    void answerNextBox() override { boxesBefore_ = testpage_box_count(); }

    SeenBox answeredBox() override {
        SeenBox seen;
        if (testpage_box_count() != boxesBefore_ + 1) {
            return seen;
        }
        char* title = testpage_last_box_title();
        seen.seen = true;
        seen.title = title;
        std::free(title);
        return seen;
    }

    // Every box is a dialog on the page; there is nowhere else for one to go.
    bool hasBoxFallback() const override { return false; }
    std::string withoutBoxes(const std::function<void()>&) override {
        throw std::logic_error("the web platform has no box fallback");
    }

    bool movesMouse() const override { return false; }
    bool keepsRenderStates() const override { return true; }
    DWORD renderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) override {
        return static_cast<glplatform::GlDevice*>(device)->renderState(state);
    }

private:
    int boxesBefore_ = 0;
};

}  // namespace

Driver& driver() {
    static WebDriver instance;
    return instance;
}

}  // namespace contract
