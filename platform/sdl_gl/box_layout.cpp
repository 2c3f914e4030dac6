#include "platform/sdl_gl/box_layout.h"

#include <algorithm>

#include "platform/common/utf8.h"

namespace sdlgl {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"

using platformcommon::utf8::isContinuation;
using platformcommon::utf8::sequenceLength;

// One line being filled: its code points and their widths.
struct Line {
    std::vector<std::string_view> points;
    std::vector<int> widths;
    int width = 0;

    void add(std::string_view point, int pointWidth) {
        points.push_back(point);
        widths.push_back(pointWidth);
        width += pointWidth;
    }
    std::string text() const {
        std::string joined;
        for (std::string_view point : points)
            joined.append(point);
        return joined;
    }
    // Moves everything after position `at` into a new line; drops position
    // `at` itself when dropAt (the space a line breaks at).
    Line splitAt(std::size_t at, bool dropAt) {
        Line rest;
        for (std::size_t i = dropAt ? at + 1 : at; i < points.size(); ++i)
            rest.add(points[i], widths[i]);
        points.resize(at);
        widths.resize(at);
        width = 0;
        for (int w : widths)
            width += w;
        return rest;
    }
};

}  // namespace

std::vector<std::string_view> codePoints(std::string_view utf8) {
    std::vector<std::string_view> points;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t length = sequenceLength(static_cast<unsigned char>(utf8[i]));
        if (i + length > utf8.size()) length = 1;
        for (std::size_t k = 1; k < length; ++k) {
            if (!isContinuation(static_cast<unsigned char>(utf8[i + k]))) {
                length = 1;
                break;
            }
        }
        points.push_back(utf8.substr(i, length));
        i += length;
    }
    return points;
}

BoxLines layOutBoxText(std::string_view utf8, int maxWidth, std::size_t maxLines,
                       const std::function<int(std::string_view)>& width) {
    maxLines = std::max<std::size_t>(maxLines, 1);
    BoxLines result;
    std::vector<Line> lines(1);
    // One line more than is kept tells that text was left out; filling stops there.
    auto full = [&] {
        return lines.size() > maxLines;
    };

    std::size_t i = 0;
    while (i < utf8.size() && !full()) {
        std::size_t length = sequenceLength(static_cast<unsigned char>(utf8[i]));
        if (i + length > utf8.size()) length = 1;
        std::string_view point = utf8.substr(i, length);
        i += length;
        if (point == "\r") continue;
        if (point == "\n") {
            lines.emplace_back();
            continue;
        }
        if (point == "\t") point = " ";
        const int pointWidth = width(point);
        Line& line = lines.back();
        if (line.width + pointWidth <= maxWidth || line.points.empty()) {
            line.add(point, pointWidth);
            continue;
        }
        if (point == " ") {
            lines.emplace_back();  // a space at the break goes with it
            continue;
        }
        // Break at the line's last space, if it has one past its start.
        std::size_t space = line.points.size();
        while (space > 0 && line.points[space - 1] != " ")
            --space;
        Line rest = space > 1 ? line.splitAt(space - 1, true) : Line{};
        rest.add(point, pointWidth);
        lines.push_back(std::move(rest));
        // A word wider than the box goes on, cut between characters.
        while (lines.back().width > maxWidth && lines.back().points.size() > 1) {
            Line& last = lines.back();
            std::size_t fit = 0;
            int used = 0;
            while (fit < last.points.size() && used + last.widths[fit] <= maxWidth)
                used += last.widths[fit++];
            lines.push_back(last.splitAt(std::max<std::size_t>(fit, 1), false));
        }
    }

    // Blank lines at the end show nothing; text still unread may.
    const bool textLeft = utf8.find_first_not_of(" \t\r\n", i) != std::string_view::npos;
    while (lines.size() > 1 && lines.back().points.empty())
        lines.pop_back();
    result.shortened = textLeft || lines.size() > maxLines;
    if (lines.size() > maxLines) lines.resize(maxLines);
    if (result.shortened) {
        Line& last = lines.back();
        const int ellipsisWidth = width(kEllipsis);
        while (!last.points.empty() && last.width + ellipsisWidth > maxWidth)
            last.splitAt(last.points.size() - 1, false);
        last.add(kEllipsis, ellipsisWidth);
    }
    for (const Line& line : lines)
        result.lines.push_back(line.text());
    return result;
}

BoxRect placeBox(int width, int height, const std::optional<BoxRect>& owner, const BoxRect& screen) {
    const BoxRect& around = owner ? *owner : screen;
    BoxRect box{around.x + (around.width - width) / 2, around.y + (around.height - height) / 2, width, height};
    box.x = std::max(screen.x, std::min(box.x, screen.x + screen.width - width));
    box.y = std::max(screen.y, std::min(box.y, screen.y + screen.height - height));
    return box;
}

}  // namespace sdlgl
