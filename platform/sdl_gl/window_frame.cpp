/*
 * Gives the fixed frame around a client area for a window style, with an optional menu strip, and
 * AdjustWindowRect widens a rectangle by it; for example a sizable, captioned style with no menu
 * gives 8 on the left, right and bottom and 8 + 23 = 31 on top.
 */
#include "platform/sdl_gl/window_frame.h"

namespace sdlgl {
namespace {

constexpr LONG kSizingBorder = 8;  // a resizable window's frame, each side
constexpr LONG kThinBorder = 1;    // the border of a captioned, fixed-size window
constexpr LONG kCaptionHeight = 23;
constexpr LONG kMenuHeight = 20;

}  // namespace

WindowFrame frameFor(DWORD style, bool menu) {
    LONG border = 0;
    if (style & WS_THICKFRAME) {
        border = kSizingBorder;
    } else if (style & WS_CAPTION) {
        border = kThinBorder;
    }
    LONG top = border;
    // Needs every caption bit, where the border test above needs any one of them: a style with
    // only some caption bits gets the thin border but no caption height.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        top += kCaptionHeight;
    }
    if (menu) {
        top += kMenuHeight;
    }
    return WindowFrame{border, top, border, border};
}

}  // namespace sdlgl

BOOL WINAPI AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    if (rect == nullptr) {
        return FALSE;
    }
    const sdlgl::WindowFrame frame = sdlgl::frameFor(style, menu != FALSE);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}
