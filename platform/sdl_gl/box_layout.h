// How a message box lays out its text and where it goes on the screen, apart
// from any display so that both can be tested alone.
//
// Text: lines break at '\n' and, where wider than the box allows, at the
// last space that fits, or between two characters where none does (Japanese
// has no spaces). A box keeps a bounded number of lines: when text is left
// out, the last line kept ends in "…", and the caller says where the whole
// text went. So a 10 KB compile log gives a box of ordinary size.
//
// Place: a box with an owner is centred on the owner's window (shown or not);
// one without is centred on the screen; either is then moved back onto the
// screen where it would cross an edge, its top-left corner first.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdlgl {

// The code points of UTF-8 text, each as its bytes. A byte that starts no
// valid sequence stands alone.
std::vector<std::string_view> codePoints(std::string_view utf8);

struct BoxLines {
    std::vector<std::string> lines;
    bool shortened = false;  // text was left out
};

// Lays utf8 out in lines no wider than maxWidth, as `width` measures one code
// point; keeps at most maxLines (at least 1). Tabs count as one space;
// carriage returns are dropped.
BoxLines layOutBoxText(std::string_view utf8, int maxWidth, std::size_t maxLines,
                       const std::function<int(std::string_view codePoint)>& width);

struct BoxRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The box's rectangle for its size, its owner's window (if any) and the screen.
BoxRect placeBox(int width, int height, const std::optional<BoxRect>& owner, const BoxRect& screen);

}  // namespace sdlgl
