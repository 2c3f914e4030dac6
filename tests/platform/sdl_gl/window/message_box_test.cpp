// Message boxes on the display: the box appears with its caption (or the
// default one), owned by a hidden window or by none, and Return closes it.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/x11_probe.h"
#include "tests/platform/sdl_gl/window/test_window.h"

namespace windowtest {
namespace {

using namespace std::chrono_literals;

// Waits on its own X connection for a viewable box titled title, keeps a
// capture of it, and presses Return on it. The connection is opened here, on
// the calling thread: SDL forks to show a box, and a fork while another
// thread is inside XOpenDisplay leaves the child waiting on a lock forever.
class BoxCloser {
public:
    explicit BoxCloser(std::string title) : title_(std::move(title)), thread_([this] { run(); }) {}
    ~BoxCloser() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    void join() { thread_.join(); }
    bool found() const { return found_; }
    const xprobe::Image& capture() const { return capture_; }
    // Pixels of the box that differ from its background: text and button.
    int inkPixels() const { return ink(capture_); }

private:
    void run() {
        xprobe::Probe& probe = probe_;
        if (!probe.connected()) {
            return;
        }
        xprobe::XWindow box = 0;
        found_ = xprobe::pollUntil(
            [&] {
                for (xprobe::XWindow window : probe.windowsTitled(title_)) {
                    if (probe.state(window).viewable) {
                        box = window;
                        return true;
                    }
                }
                return false;
            },
            20s);
        if (!found_) {
            return;
        }
        // The box draws its text once it is exposed; wait until it has.
        xprobe::pollUntil(
            [&] {
                capture_ = probe.capture(box);
                return hasText(capture_);
            },
            5s);
        probe.sendKey(box, "Return");
    }

    // Text and button are drawn once the box is exposed.
    static bool hasText(const xprobe::Image& image) { return ink(image) > 200; }

    static int ink(const xprobe::Image& image) {
        if (image.rgb.empty()) {
            return 0;
        }
        const xprobe::Image::Pixel background = image.at(0, 0);
        int differing = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const xprobe::Image::Pixel pixel = image.at(x, y);
                differing += pixel.r != background.r || pixel.g != background.g || pixel.b != background.b;
            }
        }
        return differing;
    }

    xprobe::Probe probe_;
    std::string title_;
    std::atomic<bool> found_{false};
    xprobe::Image capture_;
    std::thread thread_;
};

class MessageBoxTest : public WindowLayerTest {};

struct BoxCase {
    const char* name;
    bool hiddenOwner;
    const char* caption;        // CP932, or null
    const char* expectedTitle;  // UTF-8
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxOnDisplayTest : public MessageBoxTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxOnDisplayTest, BoxShowsAndReturnDismissesIt) {
    const BoxCase& box = GetParam();
    HWND owner = nullptr;
    if (box.hiddenOwner) {
        owner = createWindow();
        ASSERT_NE(owner, nullptr);
    }
    BoxCloser closer(box.expectedTitle);
    const int result = MessageBoxA(owner, "Render\x8F\x89\x8A\xFA\x89\xBB\x83\x47\x83\x89\x81\x5B", box.caption, MB_OK);
    closer.join();
    EXPECT_TRUE(closer.found()) << "no box titled " << box.expectedTitle;
    EXPECT_EQ(result, IDOK);
    // Kept for looking at the box's Japanese text.
    closer.capture().savePpm(std::string("message_box_") + box.name + ".ppm");
    if (owner != nullptr) {
        EXPECT_FALSE(SDL_GetWindowFlags(sdlWindowOf(owner)) & SDL_WINDOW_SHOWN);  // the owner stays hidden
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxOnDisplayTest,
    ::testing::Values(
        BoxCase{
            "HiddenOwnerWithCaption", true,
            "\x83\x56\x83\x46\x81\x5B\x83\x5F\x81\x5B\x83\x52\x83\x93\x83\x70\x83\x43\x83\x8B\x83\x47\x83\x89\x81\x5B",
            u8"シェーダーコンパイルエラー"},
        BoxCase{"HiddenOwnerDefaultCaption", true, nullptr, u8"Error"},
        BoxCase{"NoOwnerDefaultCaption", false, nullptr, u8"Error"}),
    [](const ::testing::TestParamInfo<BoxCase>& param) { return param.param.name; });

class JapaneseTextTest : public MessageBoxTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MessageBoxTest::SetUp();
        const char* previous = std::getenv("LC_ALL");
        hadLcAll_ = previous != nullptr;
        lcAll_ = hadLcAll_ ? previous : "";
        if (GetParam() != nullptr) {
            setenv("LC_ALL", GetParam(), 1);
        }
    }
    void TearDown() override {
        if (hadLcAll_) {
            setenv("LC_ALL", lcAll_.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
        MessageBoxTest::TearDown();
    }

private:
    bool hadLcAll_ = false;
    std::string lcAll_;
};

// The Japanese glyphs must be drawn, not dropped: that needs a UTF-8 locale
// and X fonts with JIS X 0208 glyphs, and fails silently without either,
// also when the environment names a locale without UTF-8.
TEST_P(JapaneseTextTest, JapaneseTextIsDrawn) {
    auto inkOf = [](const char* text) {
        BoxCloser closer(u8"Error");
        MessageBoxA(nullptr, text, nullptr, MB_OK);
        closer.join();
        EXPECT_TRUE(closer.found());
        return closer.inkPixels();
    };
    const int latinOnly = inkOf("Render");
    const int withJapanese = inkOf("Render\x8F\x89\x8A\xFA\x89\xBB\x83\x47\x83\x89\x81\x5B");
    // Six glyphs of 16 pixels or so: well over a hundred more pixels of ink.
    EXPECT_GT(withJapanese - latinOnly, 150) << "ink " << latinOnly << " against " << withJapanese;
}

INSTANTIATE_TEST_SUITE_P(Locales, JapaneseTextTest, ::testing::Values(nullptr, "C"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return param.param == nullptr ? std::string("AsTheEnvironmentIs") : std::string("CLocale");
                         });

}  // namespace
}  // namespace windowtest
