// The contract's driver for the recording platform: a person's actions are
// scripted messages that arrive at the next look, and what a person would
// see is read from the platform's records.
#include "platform/recording/recording.h"
#include "tests/contract/platform_driver.h"
#include "tests/support/cp932.h"

#include <stdexcept>

namespace contract {
namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// The keyboard scan code of each key.
unsigned scanCodeOf(Key key) {
    switch (key) {
    case Key::Alt:
        return 0x38;
    case Key::F4:
        return 0x3E;
    case Key::Escape:
        return 0x01;
    case Key::A:
        return 0x1E;
    case Key::B:
        return 0x30;
    case Key::X:
        return 0x2D;
    case Key::Seven:
        return 0x08;
    case Key::Space:
        return 0x39;
    }
    return 0;
}

class RecordingDriver final : public Driver {
public:
    void beginCase() override {
        rec::reset();
        rec::setScreenSize(kScreenWidth, kScreenHeight);
    }

    void clickCloseBox(HWND window) override {
        rec::postAfterEmptyPeeks(rec::emptyPeeks(), WM_SYSCOMMAND, SC_CLOSE, 0, windowNumber(window));
    }

    void key(HWND window, Key key, bool down, bool altHeld) override {
        const bool system = altHeld || key == Key::Alt;
        const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        std::uint32_t bits = 1u | (scanCodeOf(key) << 16);
        if (altHeld) bits |= 1u << 29;
        if (!down) bits |= 3u << 30;
        rec::postAfterEmptyPeeks(rec::emptyPeeks(), message, virtualKeyOf(key), static_cast<LPARAM>(bits),
                                 windowNumber(window));
    }

    void moveMouse(HWND window, int x, int y) override {
        const LPARAM position = (static_cast<LPARAM>(y & 0xFFFF) << 16) | static_cast<LPARAM>(x & 0xFFFF);
        rec::postAfterEmptyPeeks(rec::emptyPeeks(), WM_MOUSEMOVE, 0, position, windowNumber(window));
    }

    bool visible(HWND window) override { return record(window).visible; }

    RECT clientArea(HWND window) override { return record(window).client; }

    ScreenSize screen() override { return {kScreenWidth, kScreenHeight}; }

    void answerNextBox() override { boxesBefore_ = rec::messageBoxes().size(); }

    SeenBox answeredBox() override {
        SeenBox seen;
        const auto& boxes = rec::messageBoxes();
        if (boxes.size() != boxesBefore_ + 1) {
            return seen;
        }
        seen.seen = true;
        // The title a box without a caption shows.
        seen.title = boxes.back().hasCaption ? testsupport::fromCp932(boxes.back().caption) : "Error";
        return seen;
    }

    // Every box is written down; there is nowhere else for one to go.
    bool hasBoxFallback() const override { return false; }
    std::string withoutBoxes(const std::function<void()>&) override {
        throw std::logic_error("the recording platform has no box fallback");
    }

    // It draws nothing and keeps no state, only the calls.
    bool movesMouse() const override { return true; }
    bool keepsRenderStates() const override { return false; }
    DWORD renderState(IDirect3DDevice9*, D3DRENDERSTATETYPE) override {
        throw std::logic_error("the recording platform keeps no render states");
    }

private:
    static rec::WindowRecord record(HWND window) {
        for (const rec::WindowRecord& r : rec::windows()) {
            if (r.handle == window) return r;
        }
        return rec::WindowRecord{};
    }

    // Scripted messages name windows by creation number, from 1.
    static unsigned windowNumber(HWND window) {
        const auto all = rec::windows();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].handle == window) return static_cast<unsigned>(i + 1);
        }
        return 0;
    }

    std::size_t boxesBefore_ = 0;
};

}  // namespace

Driver& driver() {
    static RecordingDriver instance;
    return instance;
}

}  // namespace contract
