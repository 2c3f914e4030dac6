// Message boxes on the display: the box appears with its caption (or the
// default one), owned by a hidden window or by none, centred on its owner or
// on the screen, with long texts kept to a box of ordinary size, and Return
// closes it.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include <cstdio>

#include "tests/e2e/x11_probe.h"
#include "tests/platform/sdl_gl/window/test_window.h"
#include "tests/platform/sdl_gl/window/x11_window_of.h"
#include "tests/support/standard_error.h"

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
    // Where the box was, and the window it declared itself transient for.
    const xprobe::WindowState& placement() const { return placement_; }
    xprobe::XWindow owner() const { return owner_; }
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
        placement_ = probe.state(box);
        owner_ = probe.transientFor(box);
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
    xprobe::WindowState placement_;
    xprobe::XWindow owner_ = 0;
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

// Box after box in one process, each must be drawn in full: a box that
// reused what an earlier box's connection left behind stayed blank or
// aborted the process on some of these.
TEST_F(MessageBoxTest, EveryBoxOfAProcessIsDrawn) {
    constexpr int kBoxes = 24;
    for (int i = 0; i < kBoxes; ++i) {
        BoxCloser closer(u8"Error");
        EXPECT_EQ(MessageBoxA(nullptr, "Render", nullptr, MB_OK), IDOK);
        closer.join();
        ASSERT_TRUE(closer.found()) << "box " << i;
        EXPECT_GT(closer.inkPixels(), 1000) << "box " << i << " shows its text and button";
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, JapaneseTextTest, ::testing::Values(nullptr, "C"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return param.param == nullptr ? std::string("AsTheEnvironmentIs") : std::string("CLocale");
                         });

using testsupport::standardErrorOf;

struct PlacementCase {
    const char* name;
    bool owned;
    int ownerX;  // where the owner's window was made (hidden)
    int ownerY;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class BoxPlacementTest : public MessageBoxTest, public ::testing::WithParamInterface<PlacementCase> {};

// Centred on the owner's whole window, hidden or not, and transient for it;
// without an owner, centred on the screen (1280 x 1024 here). Half a pixel
// may go either way.
TEST_P(BoxPlacementTest, BoxIsCentredOnItsOwnerOrOnTheScreen) {
    const PlacementCase& c = GetParam();
    HWND owner = nullptr;
    RECT frame = {0, 0, 640, 480};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    if (c.owned) {
        owner = createWindow(WS_OVERLAPPEDWINDOW, "owner", 640, 480, c.ownerX, c.ownerY);
        ASSERT_NE(owner, nullptr);
    }
    BoxCloser closer(u8"Error");
    MessageBoxA(owner, "Render\x8F\x89\x8A\xFA\x89\xBB\x83\x47\x83\x89\x81\x5B", nullptr, MB_OK);
    closer.join();
    ASSERT_TRUE(closer.found());
    const xprobe::WindowState box = closer.placement();
    const double centreX = box.x + box.width / 2.0;
    const double centreY = box.y + box.height / 2.0;
    if (c.owned) {
        EXPECT_NEAR(centreX, c.ownerX + (frame.right - frame.left) / 2.0, 1.0);
        EXPECT_NEAR(centreY, c.ownerY + (frame.bottom - frame.top) / 2.0, 1.0);
        EXPECT_EQ(closer.owner(), x11WindowOf(owner));
    } else {
        EXPECT_NEAR(centreX, 640.0, 1.0);
        EXPECT_NEAR(centreY, 512.0, 1.0);
        EXPECT_EQ(closer.owner(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxPlacementTest,
                         ::testing::Values(PlacementCase{"Unowned", false, 0, 0},
                                           // Where the application puts its window on this screen.
                                           PlacementCase{"OwnedByTheCentredWindow", true, 312, 252},
                                           PlacementCase{"OwnedByAWindowOffCentre", true, 100, 60}),
                         [](const ::testing::TestParamInfo<PlacementCase>& param) { return param.param.name; });

struct LongTextCase {
    const char* name;
    std::string text;
};

void PrintTo(const LongTextCase& c, std::ostream* os) { *os << c.name; }

class LongTextTest : public MessageBoxTest, public ::testing::WithParamInterface<LongTextCase> {};

std::string compileLog() {
    std::string log;
    for (int line = 1; log.size() < 10 * 1024; ++line) {
        log += "shader.bin:" + std::to_string(line) + ":14: error: 'x' undeclared identifier in this pass\n";
    }
    return log;
}

// A 10 KB compile log, or a line as long without a break, gives a box of
// ordinary size that fits the screen; the whole text goes to standard error.
TEST_P(LongTextTest, BoxStaysSmallAndTheWholeTextGoesToStandardError) {
    const std::string& text = GetParam().text;
    BoxCloser closer(u8"Error");
    const std::string written = standardErrorOf([&] { MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK); });
    closer.join();
    ASSERT_TRUE(closer.found());
    closer.capture().savePpm(std::string("message_box_") + GetParam().name + ".ppm");  // for looking at
    const xprobe::WindowState box = closer.placement();
    EXPECT_LE(box.width, 640);
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, 1280);
    EXPECT_LE(box.y + box.height, 1024);
    EXPECT_GT(closer.inkPixels(), 1000) << "the box shows text";
    EXPECT_EQ(written, "Vandreth: Error: " + text + "\n");
}

INSTANTIATE_TEST_SUITE_P(Texts, LongTextTest,
                         ::testing::Values(LongTextCase{"CompileLog", compileLog()},
                                           LongTextCase{"OneUnbrokenLine", std::string(10 * 1024, 'W')}),
                         [](const ::testing::TestParamInfo<LongTextCase>& param) { return param.param.name; });

// A short text is shown whole and written nowhere else.
TEST_F(MessageBoxTest, ShortTextGoesOnlyToTheBox) {
    BoxCloser closer(u8"Error");
    const std::string written = standardErrorOf([] { MessageBoxA(nullptr, "Render", nullptr, MB_OK); });
    closer.join();
    EXPECT_TRUE(closer.found());
    EXPECT_EQ(written, "");
}

}  // namespace
}  // namespace windowtest
