/*
 * Implements the probe over one Xlib connection opened at construction. Window discovery walks the
 * whole tree below the root with XQueryTree, and each lookup (title, process id, window type)
 * reads one property, freeing whatever Xlib handed back. The dialog search is built on allWindows,
 * processId and state, so it makes several requests per window. Captures turn each pixel into
 * three RGB bytes through XGetPixel, while keys and close requests go out as synthetic events
 * flushed before returning. The installed handler swallows every X error, so a window that
 * vanishes mid-inspection makes calls return empty or zero results instead of ending the process.
 */
#include "tests/e2e/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <thread>

namespace xprobe {
namespace {

// X errors (a window vanishing while it is inspected) are expected here and
// must not end the test process.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Asks for at most 4096 units of 32 bits without deleting the property. A failed request, a
// missing property or a value that is not 8-bit text gives an empty string, so callers cannot tell
// an empty title from an absent one.
std::string readStringProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &actualFormat, &count,
                           &remaining, &data) != Success) {
        return std::string();
    }
    std::string value;
    // Only format-8 data is taken as text, and count is then its length in bytes.
    if (data != nullptr && actualFormat == 8) {
        value.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

// Depth first, each child before its own subtree, so parents always precede their descendants. A
// window whose XQueryTree fails, such as one already destroyed, adds nothing below it.
void collect(Display* display, Window parent, std::vector<XWindow>* out) {
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) {
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        out->push_back(children[i]);
        collect(display, children[i], out);
    }
    if (children != nullptr) {
        XFree(children);
    }
}

}  // namespace

// The handler is installed even when XOpenDisplay fails. None of the other methods check display_,
// so callers test connected() first.
Probe::Probe() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(ignoreErrors); }

Probe::Probe(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {
    XSetErrorHandler(ignoreErrors);
}

Probe::~Probe() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

// The UTF8_STRING form is tried first. An empty result, whether the property is absent or just
// empty, falls back to WM_NAME read with any type.
std::string Probe::title(XWindow window) const {
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    std::string name = readStringProperty(display_, window, netName, utf8);
    if (name.empty()) {
        name = readStringProperty(display_, window, XA_WM_NAME, AnyPropertyType);
    }
    return name;
}

XWindow Probe::root() const { return DefaultRootWindow(display_); }

std::vector<XWindow> Probe::allWindows() const {
    std::vector<XWindow> all;
    collect(display_, DefaultRootWindow(display_), &all);
    return all;
}

// Titles are compared byte for byte, and each window costs up to two property reads.
std::vector<XWindow> Probe::windowsTitled(const std::string& utf8Title) const {
    std::vector<XWindow> matching;
    for (Window window : allWindows()) {
        if (title(window) == utf8Title) {
            matching.push_back(window);
        }
    }
    return matching;
}

// Exactly one 32-bit CARDINAL is accepted, and anything else leaves 0. Xlib returns format-32
// items as C longs, which is why the value is read as a long.
long Probe::processId(XWindow window) const {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &actualType, &actualFormat, &count, &remaining, &data) == Success &&
        data != nullptr && actualFormat == 32 && count == 1) {
        pid = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

// Process id and viewability are checked before the type is read. A window without _NET_WM_PID
// reports 0, so it matches only when pid is 0.
std::vector<XWindow> Probe::dialogsOf(long pid) const {
    const Atom typeProperty = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialog = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    std::vector<XWindow> dialogs;
    for (Window window : allWindows()) {
        if (processId(window) != pid || !state(window).viewable) {
            continue;
        }
        Atom actualType = None;
        int actualFormat = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        bool isDialog = false;
        // Up to 16 type atoms are read, and the window counts as a dialog if any one of them is
        // the dialog type.
        if (XGetWindowProperty(display_, window, typeProperty, 0, 16, False, XA_ATOM, &actualType, &actualFormat,
                               &count, &remaining, &data) == Success &&
            data != nullptr && actualFormat == 32) {
            const Atom* types = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                isDialog = isDialog || types[i] == dialog;
            }
        }
        if (data != nullptr) {
            XFree(data);
        }
        if (isDialog) {
            dialogs.push_back(window);
        }
    }
    return dialogs;
}

// XGetTransientForHint returns zero when the window has no such hint, which gives 0 here.
XWindow Probe::transientFor(XWindow window) const {
    Window owner = 0;
    return XGetTransientForHint(display_, window, &owner) ? owner : 0;
}

WindowState Probe::state(XWindow window) const {
    WindowState result;
    XWindowAttributes attributes;
    // A failed request, for example on a destroyed window whose error the handler swallowed,
    // leaves the defaults: exists false and zero geometry.
    if (!XGetWindowAttributes(display_, window, &attributes)) {
        return result;
    }
    result.exists = true;
    result.viewable = attributes.map_state == IsViewable;
    result.width = attributes.width;
    result.height = attributes.height;
    Window child = 0;
    // The attribute position is relative to the parent. Translating the window's origin gives root
    // coordinates instead.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &result.x, &result.y, &child);
    return result;
}

// The whole window is read at the size state just reported. An unviewable window or a failed
// XGetImage yields a 0 by 0 image with no bytes.
Image Probe::capture(XWindow window) const {
    Image image;
    const WindowState current = state(window);
    if (!current.viewable) {
        return image;
    }
    XImage* pixels = XGetImage(display_, window, 0, 0, static_cast<unsigned>(current.width),
                               static_cast<unsigned>(current.height), AllPlanes, ZPixmap);
    if (pixels == nullptr) {
        return image;
    }
    image.width = current.width;
    image.height = current.height;
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    std::size_t offset = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            // The shifts take the masks to sit at 0xFF0000, 0xFF00 and 0xFF. Pixel 0x123456 then
            // becomes bytes 0x12, 0x34, 0x56.
            image.rgb[offset++] = static_cast<std::uint8_t>((pixel & pixels->red_mask) >> 16);
            image.rgb[offset++] = static_cast<std::uint8_t>((pixel & pixels->green_mask) >> 8);
            image.rgb[offset++] = static_cast<std::uint8_t>(pixel & pixels->blue_mask);
        }
    }
    XDestroyImage(pixels);
    return image;
}

void Probe::sendKey(XWindow window, const char* keyName, bool withAlt) const {
    const Window root = DefaultRootWindow(display_);
    unsigned int state = 0;
    // state is captured by reference, so every event sent after Alt's press carries Mod1Mask,
    // including the Alt release itself.
    auto send = [&](const char* name, int type) {
        XKeyEvent event = {};
        event.type = type;
        event.display = display_;
        event.window = window;
        event.root = root;
        event.subwindow = None;
        event.time = CurrentTime;
        event.same_screen = True;
        event.state = state;
        event.keycode = XKeysymToKeycode(display_, XStringToKeysym(name));
        XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&event));
    };
    if (withAlt) {
        send("Alt_L", KeyPress);
        state |= Mod1Mask;
    }
    send(keyName, KeyPress);
    send(keyName, KeyRelease);
    if (withAlt) {
        send("Alt_L", KeyRelease);
    }
    // Pushes the queued events to the server without waiting for it to process them.
    XFlush(display_);
}

void Probe::resize(XWindow window, int width, int height) const {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Unlike the event senders, this waits until the server has processed the request, and any
    // error it caused has been handled by then.
    XSync(display_, False);
}

void Probe::sendCloseRequest(XWindow window) const {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes only to the client that created the window. data.l[0]
    // names WM_DELETE_WINDOW and l[1] the time, as the WM_PROTOCOLS message lays out.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

// check always runs at least once. With a zero timeout it runs once and its result is returned,
// and a result that turns true just before the deadline is still seen.
bool pollUntil(const std::function<bool()>& check, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (check()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace xprobe
