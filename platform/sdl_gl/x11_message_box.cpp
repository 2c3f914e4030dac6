#include "platform/sdl_gl/x11_message_box.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/common/utf8.h"
#include "platform/sdl_gl/display_connection.h"

namespace sdlgl {
namespace {

// Sizes in pixels, close to a Windows message box at 96 dots per inch.
constexpr double kFontPixels = 15.0;
constexpr int kPadding = 20;        // around the text
constexpr int kMaxTextWidth = 560;  // longer lines wrap
constexpr int kMinTextWidth = 200;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kBandHeight = 48;    // the strip along the bottom that holds the button
constexpr int kScreenMargin = 32;  // left free around a box as large as the screen allows
constexpr std::size_t kMaxLines = 30;

constexpr char kWholeTextNote[] = "(The whole message is on standard error.)";
constexpr char kButtonLabel[] = "OK";

// Colours, 0xRRGGBB.
enum Colour { TextArea, Band, Text, ButtonFace, ButtonPressed, ButtonBorder, FocusBorder, ColourCount };
constexpr unsigned kColours[ColourCount] = {0xFFFFFF, 0xF0F0F0, 0x000000, 0xE1E1E1, 0xCCE4F7, 0xADADAD, 0x0078D7};

// X errors on the box's own connection (focus refused by a window manager,
// say) change nothing worth ending the program for.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

FcChar32 decode(std::string_view point) { return platformcommon::utf8::decode(point); }

// The fonts a box draws with: the best match for sans-serif text in
// Japanese at the box's size, and, for a character it lacks, the first font
// in fontconfig's order of preference that has it.
class Fonts {
public:
    Fonts(Display* display, int screen) : display_(display) {
        pattern_ = FcPatternCreate();
        FcPatternAddString(pattern_, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddDouble(pattern_, FC_PIXEL_SIZE, kFontPixels);
        FcLangSet* languages = FcLangSetCreate();
        FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddLangSet(pattern_, FC_LANG, languages);
        FcLangSetDestroy(languages);
        FcConfigSubstitute(nullptr, pattern_, FcMatchPattern);
        XftDefaultSubstitute(display_, screen, pattern_);
        FcResult result = FcResultNoMatch;
        candidates_ = FcFontSort(nullptr, pattern_, FcTrue, nullptr, &result);
        if (candidates_ != nullptr) {
            tried_.assign(static_cast<std::size_t>(candidates_->nfont), false);
            for (std::size_t i = 0; i < tried_.size() && open_.empty(); ++i) {
                openCandidate(i);
            }
        }
    }

    ~Fonts() {
        for (XftFont* font : open_) {
            XftFontClose(display_, font);
        }
        if (candidates_ != nullptr) {
            FcFontSetDestroy(candidates_);
        }
        FcPatternDestroy(pattern_);
    }

    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool usable() const { return !open_.empty(); }
    int ascent() const { return open_.front()->ascent; }
    int descent() const { return open_.front()->descent; }
    int lineHeight() const { return std::max(open_.front()->height, ascent() + descent()); }

    int width(std::string_view point) {
        const FcChar32 character = decode(point);
        auto known = widths_.find(character);
        if (known != widths_.end()) {
            return known->second;
        }
        XGlyphInfo extents = {};
        XftTextExtentsUtf8(display_, fontFor(character), reinterpret_cast<const FcChar8*>(point.data()),
                           static_cast<int>(point.size()), &extents);
        widths_[character] = extents.xOff;
        return extents.xOff;
    }

    int width(const std::string& text) {
        int total = 0;
        for (std::string_view point : codePoints(text)) {
            total += width(point);
        }
        return total;
    }

    // Draws text in runs of one font each.
    void draw(XftDraw* target, const XftColor* colour, int x, int baseline, const std::string& text) {
        const std::vector<std::string_view> points = codePoints(text);
        std::size_t start = 0;
        while (start < points.size()) {
            XftFont* font = fontFor(decode(points[start]));
            std::size_t end = start;
            std::string run;
            int runWidth = 0;
            while (end < points.size() && fontFor(decode(points[end])) == font) {
                run.append(points[end]);
                runWidth += width(points[end]);
                ++end;
            }
            XftDrawStringUtf8(target, colour, font, x, baseline, reinterpret_cast<const FcChar8*>(run.data()),
                              static_cast<int>(run.size()));
            x += runWidth;
            start = end;
        }
    }

private:
    XftFont* openCandidate(std::size_t index) {
        tried_[index] = true;
        FcPattern* prepared = FcFontRenderPrepare(nullptr, pattern_, candidates_->fonts[index]);
        XftFont* font = prepared != nullptr ? XftFontOpenPattern(display_, prepared) : nullptr;
        if (font == nullptr) {
            if (prepared != nullptr) {
                FcPatternDestroy(prepared);
            }
            return nullptr;
        }
        open_.push_back(font);
        return font;
    }

    XftFont* fontFor(FcChar32 character) {
        auto known = chosen_.find(character);
        if (known != chosen_.end()) {
            return known->second;
        }
        XftFont* chosen = nullptr;
        for (XftFont* font : open_) {
            if (XftCharExists(display_, font, character)) {
                chosen = font;
                break;
            }
        }
        for (std::size_t i = 0; chosen == nullptr && i < tried_.size(); ++i) {
            FcCharSet* characters = nullptr;
            if (!tried_[i] && FcPatternGetCharSet(candidates_->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
                FcCharSetHasChar(characters, character)) {
                chosen = openCandidate(i);
            }
        }
        if (chosen == nullptr) {
            chosen = open_.front();  // no font has it: the first one's missing-glyph mark
        }
        chosen_[character] = chosen;
        return chosen;
    }

    Display* display_;
    FcPattern* pattern_ = nullptr;
    FcFontSet* candidates_ = nullptr;
    std::vector<bool> tried_;
    std::vector<XftFont*> open_;
    std::unordered_map<FcChar32, XftFont*> chosen_;
    std::unordered_map<FcChar32, int> widths_;
};

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

void setUtf8Property(Display* display, Window window, const char* property, const std::string& value) {
    XChangeProperty(display, window, atom(display, property), atom(display, "UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
}

void setAtomsProperty(Display* display, Window window, const char* property, const std::vector<Atom>& values) {
    XChangeProperty(display, window, atom(display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

bool windowManagerRunning(Display* display, Window root) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const bool present = XGetWindowProperty(display, root, atom(display, "_NET_SUPPORTING_WM_CHECK"), 0, 1, False,
                                            XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
                         count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return present;
}

// The box's window, its pictures and its state while it waits.
class Box {
public:
    Box(Display* display, const BoxRequest& request) : display_(display), screenNumber_(DefaultScreen(display)) {
        root_ = RootWindow(display_, screenNumber_);
        fonts_ = std::make_unique<Fonts>(display_, screenNumber_);
        if (!fonts_->usable()) {
            return;
        }
        layOut(request);
        create(request);
    }

    ~Box() {
        if (draw_ != nullptr) {
            XftDrawDestroy(draw_);
        }
        if (picture_ != 0) {
            XFreePixmap(display_, picture_);
        }
        for (int i = 0; i < colourCount_; ++i) {
            XftColorFree(display_, DefaultVisual(display_, screenNumber_), DefaultColormap(display_, screenNumber_),
                         &colours_[i]);
        }
        fonts_.reset();
        if (window_ != 0) {
            XDestroyWindow(display_, window_);
            // Gone from the screen before MessageBoxA returns (without the
            // round trip other clients may still see it), and nothing of it
            // left in the queue for the next box on this connection.
            XSync(display_, True);
        }
    }

    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    bool shown() const { return window_ != 0; }
    bool shortened() const { return shortened_; }

    // Waits for the answer, or for interruptFd.
    BoxOutcome wait(int interruptFd) {
        const bool focusOurselves = !windowManagerRunning(display_, root_);
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (handle(event, focusOurselves)) {
                    return BoxOutcome::Answered;
                }
            }
            pollfd waits[2] = {{ConnectionNumber(display_), POLLIN, 0}, {interruptFd, POLLIN, 0}};
            const int ready = poll(waits, interruptFd >= 0 ? 2 : 1, -1);
            if (ready < 0 && errno != EINTR) {
                return BoxOutcome::Answered;  // cannot wait: let the program go on
            }
            if (interruptFd >= 0 && (waits[1].revents & POLLIN) != 0) {
                return BoxOutcome::Interrupted;
            }
        }
    }

private:
    void layOut(const BoxRequest& request) {
        const BoxRect screen = request.screen ? *request.screen
                                              : BoxRect{0, 0, DisplayWidth(display_, screenNumber_),
                                                        DisplayHeight(display_, screenNumber_)};
        screenRect_ = screen;
        const int maxTextWidth = std::max(100, std::min(kMaxTextWidth, screen.width - 2 * (kPadding + kScreenMargin)));
        const int room = screen.height - 2 * (kPadding + kScreenMargin) - kBandHeight;
        const std::size_t maxLines =
            std::clamp<std::size_t>(static_cast<std::size_t>(std::max(room, 0) / fonts_->lineHeight()), 2, kMaxLines);
        // One line is kept back for the note that says where the rest went.
        BoxLines laid = layOutBoxText(request.text, maxTextWidth, maxLines - 1,
                                      [this](std::string_view point) { return fonts_->width(point); });
        shortened_ = laid.shortened;
        lines_ = std::move(laid.lines);
        if (shortened_) {
            lines_.push_back(kWholeTextNote);
        }
        int textWidth = kMinTextWidth;
        for (const std::string& line : lines_) {
            textWidth = std::max(textWidth, fonts_->width(line));
        }
        width_ = textWidth + 2 * kPadding;
        height_ = 2 * kPadding + static_cast<int>(lines_.size()) * fonts_->lineHeight() + kBandHeight;
    }

    void create(const BoxRequest& request) {
        Visual* visual = DefaultVisual(display_, screenNumber_);
        const Colormap colormap = DefaultColormap(display_, screenNumber_);
        for (; colourCount_ < ColourCount; ++colourCount_) {
            const unsigned rgb = kColours[colourCount_];
            XRenderColor value = {static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257),
                                  static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257),
                                  static_cast<unsigned short>((rgb & 0xFF) * 257), 0xFFFF};
            if (!XftColorAllocValue(display_, visual, colormap, &value, &colours_[colourCount_])) {
                return;
            }
        }

        const BoxRect place = placeBox(width_, height_, request.owner, screenRect_);
        XSetWindowAttributes attributes = {};
        attributes.background_pixel = colours_[TextArea].pixel;
        attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
        window_ = XCreateWindow(display_, root_, place.x, place.y, static_cast<unsigned>(width_),
                                static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixel | CWEventMask, &attributes);

        // Where it goes and that it keeps its size; a window manager centres
        // its frame where the box was centred.
        XSizeHints* size = XAllocSizeHints();
        size->flags = USPosition | USSize | PMinSize | PMaxSize | PWinGravity;
        size->x = place.x;
        size->y = place.y;
        size->width = size->min_width = size->max_width = width_;
        size->height = size->min_height = size->max_height = height_;
        size->win_gravity = CenterGravity;
        XSetWMNormalHints(display_, window_, size);
        XFree(size);
        XWMHints* hints = XAllocWMHints();
        hints->flags = InputHint | StateHint;
        hints->input = True;
        hints->initial_state = NormalState;
        XSetWMHints(display_, window_, hints);
        XFree(hints);
        XClassHint* names = XAllocClassHint();
        char instanceName[] = "vandreth";
        char className[] = "Vandreth";
        names->res_name = instanceName;
        names->res_class = className;
        XSetClassHint(display_, window_, names);
        XFree(names);

        setUtf8Property(display_, window_, "_NET_WM_NAME", request.title);
        setUtf8Property(display_, window_, "WM_NAME", request.title);
        char host[256] = {};
        if (gethostname(host, sizeof(host) - 1) == 0) {
            XChangeProperty(display_, window_, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(host), static_cast<int>(std::strlen(host)));
        }
        const long pid = static_cast<long>(getpid());
        XChangeProperty(display_, window_, atom(display_, "_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        setAtomsProperty(display_, window_, "_NET_WM_WINDOW_TYPE", {atom(display_, "_NET_WM_WINDOW_TYPE_DIALOG")});
        if (request.ownerWindow != 0) {
            XSetTransientForHint(display_, window_, request.ownerWindow);
            setAtomsProperty(display_, window_, "_NET_WM_STATE", {atom(display_, "_NET_WM_STATE_MODAL")});
        }
        deleteWindow_ = atom(display_, "WM_DELETE_WINDOW");
        XSetWMProtocols(display_, window_, &deleteWindow_, 1);

        // The box is drawn into a picture of its own that is the window's
        // background: the X server fills every exposed part of the window from
        // it, so the box shows whole from the moment it is mapped and stays
        // right whatever covers and uncovers it, with no Expose to miss.
        picture_ = XCreatePixmap(display_, window_, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                                 static_cast<unsigned>(DefaultDepth(display_, screenNumber_)));
        draw_ = XftDrawCreate(display_, picture_, visual, colormap);
        paint();
        XSetWindowBackgroundPixmap(display_, window_, picture_);
        XMapRaised(display_, window_);
        XFlush(display_);
    }

    int buttonX() const { return width_ - kPadding - kButtonWidth; }
    int buttonY() const { return height_ - kBandHeight + (kBandHeight - kButtonHeight) / 2; }
    bool onButton(int x, int y) const {
        return x >= buttonX() && x < buttonX() + kButtonWidth && y >= buttonY() && y < buttonY() + kButtonHeight;
    }

    // Shows the picture again after paint() changed it.
    void show() {
        XClearWindow(display_, window_);
        XFlush(display_);
    }

    void paint() {
        XftDrawRect(draw_, &colours_[TextArea], 0, 0, static_cast<unsigned>(width_),
                    static_cast<unsigned>(height_ - kBandHeight));
        XftDrawRect(draw_, &colours_[Band], 0, height_ - kBandHeight, static_cast<unsigned>(width_), kBandHeight);
        int baseline = kPadding + fonts_->ascent();
        for (const std::string& line : lines_) {
            fonts_->draw(draw_, &colours_[Text], kPadding, baseline, line);
            baseline += fonts_->lineHeight();
        }
        // The button, with the focus border it always has: it is the only one.
        XftDrawRect(draw_, &colours_[FocusBorder], buttonX(), buttonY(), kButtonWidth, kButtonHeight);
        XftDrawRect(draw_, &colours_[pressed_ ? ButtonPressed : ButtonFace], buttonX() + 2, buttonY() + 2,
                    kButtonWidth - 4, kButtonHeight - 4);
        const std::string label = kButtonLabel;
        const int labelX = buttonX() + (kButtonWidth - fonts_->width(label)) / 2;
        const int labelBaseline = buttonY() + (kButtonHeight + fonts_->ascent() - fonts_->descent()) / 2;
        fonts_->draw(draw_, &colours_[Text], labelX, labelBaseline, label);
    }

    // True once the event answers the box.
    bool handle(XEvent& event, bool focusOurselves) {
        if (event.xany.window != window_) {
            return false;
        }
        switch (event.type) {
        case MapNotify:
            if (focusOurselves) {
                XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
            }
            return false;
        case KeyPress: {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            const bool altF4 = key == XK_F4 && (event.xkey.state & Mod1Mask) != 0;
            return key == XK_Return || key == XK_KP_Enter || key == XK_space || key == XK_Escape || altF4;
        }
        case ButtonPress:
            if (event.xbutton.button == Button1 && onButton(event.xbutton.x, event.xbutton.y)) {
                pressed_ = true;
                paint();
                show();
            }
            return false;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && pressed_) {
                pressed_ = false;
                paint();
                show();
                return onButton(event.xbutton.x, event.xbutton.y);
            }
            return false;
        case ClientMessage:
            return event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_;
        default:
            return false;
        }
    }

    Display* display_;
    int screenNumber_;
    Window root_ = 0;
    Window window_ = 0;
    BoxRect screenRect_;
    std::unique_ptr<Fonts> fonts_;
    Pixmap picture_ = 0;
    XftDraw* draw_ = nullptr;
    XftColor colours_[ColourCount] = {};
    int colourCount_ = 0;
    Atom deleteWindow_ = 0;
    std::vector<std::string> lines_;
    bool shortened_ = false;
    bool pressed_ = false;
    int width_ = 0;
    int height_ = 0;
};

// The connection every box of the process uses, opened by the first and
// kept until the process ends. A connection per box would be simpler, but
// Xft keeps state of a closed connection and can hand it to a later one
// that Xlib allocates at the same address: that connection then sends
// requests with stale numbers, so the box stays blank (every request an
// error) or Xlib meets a reply it cannot match and aborts the process.
Display* boxDisplay() {
    static Display* display = nullptr;
    if (display == nullptr) {
        display = openDisplay();
    }
    return display;
}

}  // namespace

BoxResult showX11MessageBox(const BoxRequest& request) {
    BoxResult result;
    Display* display = boxDisplay();
    if (display == nullptr) {
        return result;
    }
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    {
        Box box(display, request);
        if (box.shown()) {
            result.shortened = box.shortened();
            result.outcome = box.wait(request.interruptFd);
        }
    }
    XSetErrorHandler(previous);
    return result;
}

}  // namespace sdlgl
