/*
 * Rewrites a GLSL compile log so that each line's leading place names a source instead of a bare
 * number. withFilePlaces splits the log at line feeds and passes each line to withFilePlace, then
 * trims the end. withFilePlace recognises three shapes: a severity followed by source:line:,
 * source:line(column) and source(line). sourceName turns the source number into the file's name,
 * the loader's label, or a generic one. A line matching none of the shapes is kept as it is.
 */
#include "platform/effect/compile_log_places.h"

#include <string_view>

#include "platform/effect/character_classes.h"
#include "platform/effect/effect_stage_source.h"

namespace platformeffect {

namespace {

// The length of the digit run starting at at; 0 when at is past the end or not on a digit.
std::size_t digitsAt(std::string_view s, std::size_t at) {
    std::size_t end = at;
    while (end < s.size() && isDigit(s[end])) {
        ++end;
    }
    return end - at;
}

// What a log's source number stands for: the effect file, or the lines the
// loader writes.
std::string sourceName(std::string_view number, const std::string& file) {
    // Compared as text, so a number with leading zeros matches neither known source.
    if (number == std::to_string(kEffectFileSource)) {
        return file;
    }
    if (number == std::to_string(kLoaderSource)) {
        return "(loader's built-ins)";
    }
    return "(source " + std::string(number) + ")";
}

// The line with its leading place rewritten, or unchanged when it starts
// with none of the shapes.
std::string withFilePlace(std::string_view line, const std::string& file) {
    // ANGLE's and glslang's severity first: "ERROR: 0:12: ...".
    std::string_view severity;
    // Neither prefix begins the other, so at most one matches.
    for (std::string_view prefix : {std::string_view("ERROR: "), std::string_view("WARNING: ")}) {
        if (line.substr(0, prefix.size()) == prefix) {
            severity = prefix;
        }
    }
    const std::string_view rest = line.substr(severity.size());
    const std::size_t source = digitsAt(rest, 0);
    // No leading digits, or digits that end the line, means there is no place to rewrite.
    if (source == 0 || source >= rest.size()) {
        return std::string(line);
    }
    const std::string name = sourceName(rest.substr(0, source), file);
    if (rest[source] == ':') {
        const std::size_t lineDigits = digitsAt(rest, source + 1);
        const std::size_t afterLine = source + 1 + lineDigits;
        if (lineDigits == 0 || afterLine >= rest.size()) {
            return std::string(line);
        }
        const std::string_view lineNumber = rest.substr(source + 1, lineDigits);
        // Without a severity, source:line(column) becomes name:line:column, so "7:12(5): x" gives
        // name:12:5: x.
        if (severity.empty() && rest[afterLine] == '(') {
            const std::size_t columnDigits = digitsAt(rest, afterLine + 1);
            const std::size_t close = afterLine + 1 + columnDigits;
            if (columnDigits > 0 && close < rest.size() && rest[close] == ')') {
                return name + ":" + std::string(lineNumber) + ":" +
                       std::string(rest.substr(afterLine + 1, columnDigits)) + std::string(rest.substr(close + 1));
            }
        } else if (!severity.empty() && rest[afterLine] == ':') {
            return std::string(severity) + name + ":" + std::string(lineNumber) + std::string(rest.substr(afterLine));
        }
    } else if (severity.empty() && rest[source] == '(') {
        const std::size_t lineDigits = digitsAt(rest, source + 1);
        const std::size_t close = source + 1 + lineDigits;
        if (lineDigits > 0 && close < rest.size() && rest[close] == ')') {
            return name + ":" + std::string(rest.substr(source + 1, lineDigits)) + std::string(rest.substr(close + 1));
        }
    }
    return std::string(line);
}

}  // namespace

std::string withFilePlaces(const std::string& log, const std::string& fileName) {
    std::string out;
    std::size_t position = 0;
    while (position < log.size()) {
        // The last segment has no line feed, yet one is still appended after it; the trim below
        // removes it.
        const std::size_t newline = log.find('\n', position);
        const std::size_t end = newline == std::string::npos ? log.size() : newline;
        out += withFilePlace(std::string_view(log).substr(position, end - position), fileName);
        out += '\n';
        position = newline == std::string::npos ? log.size() : newline + 1;
    }
    // Removes trailing line feeds and spaces, including the one appended after the last line, so
    // an empty log stays empty.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

}  // namespace platformeffect
