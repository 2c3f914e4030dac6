/*
 * Turns the capture tool's arguments into CaptureOptions and expands output path patterns for each
 * frame. parseCaptureCommandLine first lets toolcli::parseOptions fill strings from the option
 * table. It then checks them in order: --frames, then the --capture list against that frame count,
 * then --out and --float-out as patterns against the number of captured frames. splitPattern turns
 * a pattern into PatternPiece values and joinPattern turns those into a path; expandFramePattern
 * reuses both after parsing. Each check stops at its first problem with a one-line message in
 * result.error.
 */
#include "tools/capture/capture_options.h"

#include <algorithm>
#include <set>

#include "tools/command_line/command_line.h"

namespace {

// One piece of a pattern: literal text, or a frame number padded to `width`.
struct PatternPiece {
    std::string text;
    // 0 stands for %d without padding, and 1 to 9 for %0Nd.
    int width = -1;  // -1: literal text
};

// Splits a pattern into literal runs and frame-number placeholders, turning %% into a literal '%';
// for example, frame-%03d.png gives 'frame-', a width-3 placeholder and '.png'. A '%' followed by
// anything else is refused, as are a lone trailing '%', %0d and %5d. pieces is cleared first, so
// pieces from an earlier call never mix in.
bool splitPattern(const std::string& pattern, std::vector<PatternPiece>& pieces, std::string& error) {
    pieces.clear();
    std::string literal;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            literal += pattern[i];
            continue;
        }
        std::size_t end = i + 1;
        int width = 0;
        if (end < pattern.size() && pattern[end] == '%') {
            literal += '%';
            i = end;
            continue;
        }
        // Only a zero followed by a single digit from 1 to 9 counts as a width; the 'd' is checked
        // next.
        if (end + 1 < pattern.size() && pattern[end] == '0' && pattern[end + 1] >= '1' && pattern[end + 1] <= '9') {
            width = pattern[end + 1] - '0';
            end += 2;
        }
        if (end >= pattern.size() || pattern[end] != 'd') {
            error = "'" + pattern + "': a '%' must start %d, %0Nd (N from 1 to 9) or %%";
            return false;
        }
        // Pending literal text is flushed before the placeholder, so the pieces keep their order.
        if (!literal.empty()) {
            pieces.push_back({literal, -1});
            literal.clear();
        }
        pieces.push_back({"", width});
        i = end;
    }
    if (!literal.empty()) {
        pieces.push_back({literal, -1});
    }
    return true;
}

// Zero-pads the frame number up to the width but never cuts it: frame 7 at width 3 gives 007,
// frame 1234 at width 3 gives 1234, and width 0 leaves 7 as it is.
std::string joinPattern(const std::vector<PatternPiece>& pieces, int frame) {
    std::string path;
    for (const PatternPiece& piece : pieces) {
        if (piece.width < 0) {
            path += piece.text;
            continue;
        }
        std::string number = std::to_string(frame);
        if (static_cast<int>(number.size()) < piece.width) {
            number.insert(0, static_cast<std::size_t>(piece.width) - number.size(), '0');
        }
        path += number;
    }
    return path;
}

// A %d with width 0 counts as a placeholder just as %0Nd does.
bool hasPlaceholder(const std::vector<PatternPiece>& pieces) {
    return std::any_of(pieces.begin(), pieces.end(), [](const PatternPiece& piece) { return piece.width >= 0; });
}

// "3", "2-5", "last", comma-separated; numbers within 1..frames.
bool parseFrameList(const std::string& text, int frames, std::vector<int>& captured, std::string& error) {
    // A set, so overlapping items and repeats collapse and captured comes out sorted: with 5
    // frames, '5,2-3,3,last' gives 2, 3, 5.
    std::set<int> chosen;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        // With no comma left, the item runs to the end of the text, and the loop ends after it.
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int first = 0;
        int last = 0;
        std::size_t dash = item.find('-');
        bool valid;
        // 'last' means the final frame run, whatever --frames gave.
        if (item == "last") {
            first = last = frames;
            valid = true;
        } else if (dash == std::string::npos) {
            valid = toolcli::parseWholeNumber(item, 1, kMaxCaptureFrames, first);
            last = first;
        } else {
            // A range needs both ends to be whole numbers and first <= last, so '4-2' is refused.
            valid = toolcli::parseWholeNumber(item.substr(0, dash), 1, kMaxCaptureFrames, first) &&
                    toolcli::parseWholeNumber(item.substr(dash + 1), 1, kMaxCaptureFrames, last) && first <= last;
        }
        if (!valid) {
            error = "--capture: '" + item + "' is not a frame number, a range A-B with A <= B, or 'last'";
            return false;
        }
        // Numbers are first checked against the overall maximum and then against the frames
        // actually run; with 3 frames, '9' fails here with the frame count in the message.
        if (last > frames) {
            error = "--capture: frame " + std::to_string(last) + " is beyond the " + std::to_string(frames) +
                    " frames run (--frames)";
            return false;
        }
        for (int frame = first; frame <= last; ++frame) {
            chosen.insert(frame);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    captured.assign(chosen.begin(), chosen.end());
    return true;
}

// Checks a picture pattern against the frames it is used for.
bool checkOutput(const char* option, const std::string& pattern, std::size_t capturedCount,
                 std::vector<PatternPiece>& pieces, std::string& error) {
    if (!splitPattern(pattern, pieces, error)) {
        error = std::string(option) + ": " + error;
        return false;
    }
    // Several captured frames written to one fixed path would overwrite each other, so a
    // placeholder is required; for a single frame, a fixed path is accepted.
    if (capturedCount > 1 && !hasPlaceholder(pieces)) {
        error = std::string(option) + ": " + std::to_string(capturedCount) +
                " frames are captured, so the path needs a frame-number placeholder such as %d";
        return false;
    }
    return true;
}

}  // namespace

CaptureCommandLine parseCaptureCommandLine(const std::vector<std::string>& arguments) {
    CaptureCommandLine result;
    CaptureOptions& options = result.options;
    // Default list: only the final frame.
    std::string captureList = "last";
    std::string framesText;  // stays empty unless given: values are never empty
    const std::vector<toolcli::ValueOption> table = {
        {"frames", &framesText},          {"capture", &captureList},   {"out", &options.out},
        {"float-out", &options.floatOut}, {"shader", &options.shader},
    };
    // Help returns with action Help; a failure returns with the error that parseOptions set and
    // the action left as it was.
    switch (toolcli::parseOptions(arguments, table, result.error)) {
    case toolcli::Parsed::Help:
        result.action = CaptureCommandLine::Action::Help;
        return result;
    case toolcli::Parsed::Fail:
        return result;
    case toolcli::Parsed::Run:
        break;
    }

    // --frames is settled before the capture list because the list is checked against it and
    // 'last' resolves to it. Since parseOptions has already read every argument, their order on
    // the command line does not matter.
    if (!framesText.empty() && !toolcli::parseWholeNumber(framesText, 1, kMaxCaptureFrames, options.frames)) {
        result.error = toolcli::wholeNumberError("--frames", framesText, 1, kMaxCaptureFrames);
        return result;
    }
    if (!parseFrameList(captureList, options.frames, options.captured, result.error)) {
        return result;
    }
    std::vector<PatternPiece> outPieces;
    if (!checkOutput("--out", options.out, options.captured.size(), outPieces, result.error)) {
        return result;
    }
    // --float-out is optional, and an empty value skips its checks.
    if (!options.floatOut.empty()) {
        std::vector<PatternPiece> floatPieces;
        if (!checkOutput("--float-out", options.floatOut, options.captured.size(), floatPieces, result.error)) {
            return result;
        }
        // Compares the expanded paths as text for each captured frame; for example, --out a-%d.png
        // with --float-out a-%d.png fails on the first captured frame.
        for (int frame : options.captured) {
            if (joinPattern(outPieces, frame) == joinPattern(floatPieces, frame)) {
                result.error = "--out and --float-out both name '" + joinPattern(outPieces, frame) + "'";
                return result;
            }
        }
    }
    result.action = CaptureCommandLine::Action::Run;
    return result;
}

// Patterns that parseCaptureCommandLine accepted split again here; a pattern that does not split
// is returned unchanged.
std::string expandFramePattern(const std::string& pattern, int frame) {
    std::vector<PatternPiece> pieces;
    std::string error;
    if (!splitPattern(pattern, pieces, error)) {
        return pattern;
    }
    return joinPattern(pieces, frame);
}

std::string captureUsage(const std::string& program) {
    // The frame limit is inserted from kMaxCaptureFrames, so the help text follows it.
    return "Usage: " + program +
           " [options]\n"
           "Runs Vandreth's start-up and a number of frames in a hidden window, without\n"
           "vsync, and writes the chosen frames' back buffer as PNG pictures.\n"
           "\n"
           "  --frames N         frames to run, 1 to " +
           std::to_string(kMaxCaptureFrames) +
           " (default 3)\n"
           "  --capture LIST     frames to write: numbers, ranges A-B and 'last',\n"
           "                     separated by commas (default last)\n"
           "  --out PATH         back-buffer picture (default frame-%d.png); %d, or %0Nd\n"
           "                     for N digits, stands for the frame number, %% for '%'\n"
           "  --float-out PATH   also write the float buffer (render target 1) as a\n"
           "                     false-colour picture, same placeholders\n"
           "  --shader PATH      the effect: a directory holding shader.bin, or an effect\n"
           "                     file (default: shader.bin in the current directory)\n"
           "  -h, --help         show this text\n"
           "\n"
           "Exit codes: 0 done, 1 the run failed, 2 bad command line, output path or effect path.\n";
}
