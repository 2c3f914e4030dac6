// Parser of the effect file format described in effect_file.h.
#include "platform/sdl_gl/effect_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace effectfile {

namespace {

// Whitespace inside one line; '\n' is left out because run splits the text on it, so no line it
// trims or splits ever holds one.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool isIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Accepts 1 to 64 bytes: an ASCII letter or underscore first, then letters, digits or underscores.
// For example, "_blur2" passes, "2blur" fails on its first byte, and a 65-byte name fails on
// length alone.
bool isIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 64 || !isIdentifierStart(s[0])) {
        return false;
    }
    for (char c : s) {
        if (!isIdentifierStart(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

// Strips blanks from both ends and returns a view into the caller's buffer, so the result is valid
// only while that text lives.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits on runs of blanks. For example, " state  ZENABLE TRUE" gives three views into s. A string
// of blanks only gives an empty vector, which run reports as an empty directive.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < s.size() && !isBlank(s[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(s.substr(start, i - start));
        }
    }
    return words;
}

// Rejects bytes that cannot be GLSL text: NULs, control characters and
// malformed UTF-8. Reports the line of the first offending byte.
bool checkText(std::string_view text, Error& error) {
    // Lines count from 1 so that the reported line matches an editor's numbering; i moves over
    // whole UTF-8 sequences, never into the middle of one.
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == 0) {
            error = {line, "binary data: NUL byte"};
            return false;
        }
        // Tab, CR, form feed and vertical tab are allowed, the same set isBlank treats as blank;
        // DEL (0x7F) is rejected with the other control bytes.
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\f' && c != '\v') || c == 0x7F) {
            char message[64];
            std::snprintf(message, sizeof message, "binary data: control character 0x%02X", c);
            error = {line, message};
            return false;
        }
        if (c < 0x80) {
            ++i;
            continue;
        }
        // A UTF-8 sequence: lead byte, then 1 to 3 continuation bytes, no
        // overlong forms, no surrogates, nothing past U+10FFFF.
        int length = 0;
        unsigned minimum = 0;
        unsigned code = 0;
        // The lead byte fixes the length and the smallest code point that length may carry. 0xC0,
        // 0xC1, 0xF5 to 0xFF and bare continuation bytes (0x80 to 0xBF) fall to the else branch.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            minimum = 0x80;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            minimum = 0x800;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            minimum = 0x10000;
            code = c & 0x07u;
        } else {
            error = {line, "invalid text: not UTF-8"};
            return false;
        }
        // A sequence cut short by the end of the text is rejected here, before any continuation
        // byte is read past the end.
        if (i + static_cast<std::size_t>(length) > text.size()) {
            error = {line, "invalid text: not UTF-8"};
            return false;
        }
        for (int k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0u) != 0x80u) {
                error = {line, "invalid text: not UTF-8"};
                return false;
            }
            // Each continuation byte adds 6 bits. For example, E2 82 AC gives 0x2, then 0x82, then
            // 0x20AC, which is at least 0x800 and so is accepted.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), surrogates (ED A0 80
        // decodes to 0xD800) and values past the Unicode range (F4 90 80 80 decodes to 0x110000).
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            error = {line, "invalid text: not UTF-8"};
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// Writes type only when the word matches one of the three names exactly (case-sensitive); on
// false, type is left as it was.
bool parseType(std::string_view word, ParameterType& type) {
    if (word == "mat4") {
        type = ParameterType::Matrix4;
    } else if (word == "vec4") {
        type = ParameterType::Vector4;
    } else if (word == "sampler2D") {
        type = ParameterType::Texture2D;
    } else {
        return false;
    }
    return true;
}

struct Named {
    const char* name;
    unsigned value;
};

// Each value table ends with a null name, which the @state loop in directive stops on. Words are
// compared with these names exactly, so "true" does not match "TRUE".
constexpr Named kBooleans[] = {{"FALSE", 0}, {"TRUE", 1}, {nullptr, 0}};
constexpr Named kComparisons[] = {{"NEVER", 1},    {"LESS", 2},         {"EQUAL", 3},  {"LESSEQUAL", 4}, {"GREATER", 5},
                                  {"NOTEQUAL", 6}, {"GREATEREQUAL", 7}, {"ALWAYS", 8}, {nullptr, 0}};
constexpr Named kBlendFactors[] = {{"ZERO", 1},      {"ONE", 2},           {"SRCCOLOR", 3},  {"INVSRCCOLOR", 4},
                                   {"SRCALPHA", 5},  {"INVSRCALPHA", 6},   {"DESTALPHA", 7}, {"INVDESTALPHA", 8},
                                   {"DESTCOLOR", 9}, {"INVDESTCOLOR", 10}, {nullptr, 0}};
constexpr Named kBlendOperations[] = {{"ADD", 1}, {"SUBTRACT", 2}, {"REVSUBTRACT", 3},
                                      {"MIN", 4}, {"MAX", 5},      {nullptr, 0}};
constexpr Named kCullModes[] = {{"NONE", 1}, {"CW", 2}, {"CCW", 3}, {nullptr, 0}};

struct StateName {
    const char* name;
    unsigned state;  // Direct3D's render state number
    const Named* values;
};

// Has no terminator: the @state loop in directive walks all entries with a range-for. The state
// number and the chosen value's number are stored together in the pass.
constexpr StateName kStateNames[] = {
    {"ZENABLE", 7, kBooleans},           {"ZWRITEENABLE", 14, kBooleans},    {"SRCBLEND", 19, kBlendFactors},
    {"DESTBLEND", 20, kBlendFactors},    {"CULLMODE", 22, kCullModes},       {"ZFUNC", 23, kComparisons},
    {"ALPHABLENDENABLE", 27, kBooleans}, {"BLENDOP", 171, kBlendOperations},
};

// One Parser per parse; it writes straight into the caller's Effect and Error. block_, technique_
// and pass_ point into effect_'s vectors. They are nulled before any emplace_back that could move
// those vectors, so none of them is left pointing at moved storage.
class Parser {
public:
    Parser(Effect& effect, Error& error) : effect_(effect), error_(error) {}

    bool run(std::string_view text);

private:
    // Stores the message and returns false, so every check can end with "return fail(...)" and the
    // false travels back up through run.
    bool fail(int line, std::string message) {
        error_ = {line, std::move(message)};
        return false;
    }

    bool directive(int line, const std::vector<std::string_view>& words);
    bool closePass();
    bool closeTechnique();
    bool expectArguments(int line, const std::vector<std::string_view>& words, std::size_t count);

    Effect& effect_;
    Error& error_;
    bool sawHeader_ = false;
    bool sawEnd_ = false;
    Source* block_ = nullptr;  // the GLSL block that plain lines go to
    Technique* technique_ = nullptr;
    Pass* pass_ = nullptr;
};

// count is the number of words after the directive name. For example, a bare "@pass" has one word
// against the two expected and gives "@pass takes 1 argument"; count 2 gives "takes 2 arguments".
bool Parser::expectArguments(int line, const std::vector<std::string_view>& words, std::size_t count) {
    if (words.size() != count + 1) {
        std::string message = "@" + std::string(words[0]) + " takes " + std::to_string(count) + " argument";
        if (count != 1) {
            message += "s";
        }
        return fail(line, message);
    }
    return true;
}

// With no open pass there is nothing to check. The open pass is always the last one in its
// technique, so its number is size - 1. Vertex and fragment stages are required; geometry is
// optional.
bool Parser::closePass() {
    if (pass_ == nullptr) {
        return true;
    }
    int number = static_cast<int>(technique_->passes.size()) - 1;
    for (StageKind kind : {StageKind::Vertex, StageKind::Fragment}) {
        if (!pass_->stage(kind).present) {
            return fail(pass_->line, "technique " + technique_->name + ", pass " + std::to_string(number) + ": no @" +
                                         stageName(kind) + " stage");
        }
    }
    pass_ = nullptr;
    return true;
}

// Closes the pass first, so a pass missing a stage is reported before an empty technique; a null
// technique_ (none open yet) passes.
bool Parser::closeTechnique() {
    if (!closePass()) {
        return false;
    }
    if (technique_ != nullptr && technique_->passes.empty()) {
        return fail(technique_->line, "technique " + technique_->name + " has no passes");
    }
    technique_ = nullptr;
    return true;
}

bool Parser::directive(int line, const std::vector<std::string_view>& words) {
    std::string_view name = words[0];
    // Any directive ends the current GLSL block, so a block runs from the line after its directive
    // up to the next line that starts with '@'.
    block_ = nullptr;

    // Until the header is seen, the only directive accepted is "@effect 1"; anything else says the
    // file is not an effect file.
    if (!sawHeader_) {
        if (name != "effect") {
            return fail(line, "not an effect file: the first directive must be \"@effect 1\"");
        }
        if (!expectArguments(line, words, 1)) {
            return false;
        }
        if (words[1] != "1") {
            return fail(line, "unsupported effect format version \"" + std::string(words[1]) + "\"");
        }
        sawHeader_ = true;
        return true;
    }

    if (name == "effect") {
        return fail(line, "@effect may appear only once");
    }
    if (name == "parameter") {
        if (!expectArguments(line, words, 2)) {
            return false;
        }
        if (!effect_.techniques.empty()) {
            return fail(line, "@parameter must come before the first @technique");
        }
        Parameter parameter;
        if (!parseType(words[1], parameter.type)) {
            return fail(line,
                        "unknown parameter type \"" + std::string(words[1]) + "\" (expected mat4, vec4 or sampler2D)");
        }
        if (!isIdentifier(words[2])) {
            return fail(line, "bad parameter name \"" + std::string(words[2]) + "\"");
        }
        // A name shorter than three bytes makes substr return the whole name, which cannot equal
        // either prefix, so short names pass this test.
        if (words[2].substr(0, 3) == "gl_" || words[2].substr(0, 3) == "vd_") {
            return fail(line, "parameter name \"" + std::string(words[2]) + "\" uses a reserved prefix");
        }
        if (effect_.parameters.size() >= kMaxParameters) {
            return fail(line, "more than " + std::to_string(kMaxParameters) + " parameters");
        }
        for (const Parameter& existing : effect_.parameters) {
            if (existing.name == words[2]) {
                return fail(line, "parameter \"" + existing.name + "\" declared twice (first on line " +
                                      std::to_string(existing.line) + ")");
            }
        }
        parameter.name = std::string(words[2]);
        parameter.line = line;
        effect_.parameters.push_back(parameter);
        return true;
    }
    if (name == "common") {
        if (!expectArguments(line, words, 0)) {
            return false;
        }
        if (!effect_.techniques.empty()) {
            return fail(line, "@common must come before the first @technique");
        }
        if (effect_.common.present) {
            return fail(line, "@common may appear only once");
        }
        effect_.common.present = true;
        // The block's text starts on the next line; firstLine lets the generated GLSL carry a
        // #line directive so compiler messages point at file lines.
        effect_.common.firstLine = line + 1;
        block_ = &effect_.common;
        return true;
    }
    if (name == "technique") {
        if (!expectArguments(line, words, 1)) {
            return false;
        }
        if (!isIdentifier(words[1])) {
            return fail(line, "bad technique name \"" + std::string(words[1]) + "\"");
        }
        // The previous technique is validated (its last pass and its pass count) before the limit
        // and duplicate checks for the new one.
        if (!closeTechnique()) {
            return false;
        }
        if (effect_.techniques.size() >= kMaxTechniques) {
            return fail(line, "more than " + std::to_string(kMaxTechniques) + " techniques");
        }
        for (const Technique& existing : effect_.techniques) {
            if (existing.name == words[1]) {
                return fail(line, "technique " + existing.name + " declared twice");
            }
        }
        effect_.techniques.emplace_back();
        technique_ = &effect_.techniques.back();
        technique_->name = std::string(words[1]);
        technique_->line = line;
        return true;
    }
    if (name == "pass") {
        if (!expectArguments(line, words, 1)) {
            return false;
        }
        if (technique_ == nullptr) {
            return fail(line, "@pass outside a technique");
        }
        if (!closePass()) {
            return false;
        }
        // Passes must be numbered in order: the first must be "@pass 0", the next "@pass 1". The
        // comparison is on text, so "@pass 01" fails.
        std::string expected = std::to_string(technique_->passes.size());
        if (words[1] != expected) {
            return fail(line, "technique " + technique_->name + ": expected pass " + expected + ", found \"@pass " +
                                  std::string(words[1]) + "\" (passes are numbered 0, 1, 2, ... in order)");
        }
        // Checked after the number, so the first pass refused is "@pass 64".
        if (technique_->passes.size() >= 64) {
            return fail(line, "technique " + technique_->name + " has too many passes");
        }
        technique_->passes.emplace_back();
        pass_ = &technique_->passes.back();
        pass_->line = line;
        return true;
    }
    if (name == "state") {
        if (!expectArguments(line, words, 2)) {
            return false;
        }
        if (pass_ == nullptr) {
            return fail(line, "@state outside a pass");
        }
        // A known state with an unknown value fails with "bad value"; only a name missing from the
        // table gives "unknown render state". Repeated states are all appended, in file order.
        for (const StateName& state : kStateNames) {
            if (words[1] != state.name) {
                continue;
            }
            for (const Named* value = state.values; value->name != nullptr; ++value) {
                if (words[2] == value->name) {
                    pass_->states.push_back({state.state, value->value, line});
                    return true;
                }
            }
            return fail(line, "bad value \"" + std::string(words[2]) + "\" for " + state.name);
        }
        return fail(line, "unknown render state \"" + std::string(words[1]) + "\"");
    }
    if (name == "vertex" || name == "geometry" || name == "fragment") {
        if (!expectArguments(line, words, 0)) {
            return false;
        }
        if (pass_ == nullptr) {
            return fail(line, "@" + std::string(name) + " outside a pass");
        }
        StageKind kind = name == "vertex"     ? StageKind::Vertex
                         : name == "geometry" ? StageKind::Geometry
                                              : StageKind::Fragment;
        // stages is indexed by the StageKind value, so that enum's order decides where each stage
        // is stored.
        Source& stage = pass_->stages[static_cast<int>(kind)];
        if (stage.present) {
            return fail(line, "pass " + std::to_string(technique_->passes.size() - 1) + " has two @" +
                                  std::string(name) + " stages");
        }
        stage.present = true;
        stage.firstLine = line + 1;
        block_ = &stage;
        return true;
    }
    // @end closes any open technique and requires at least one technique; once it is seen, run
    // accepts only blank lines after it.
    if (name == "end") {
        if (!expectArguments(line, words, 0)) {
            return false;
        }
        if (!closeTechnique()) {
            return false;
        }
        if (effect_.techniques.empty()) {
            return fail(line, "no technique");
        }
        sawEnd_ = true;
        return true;
    }
    return fail(line, "unknown directive \"@" + std::string(name) + "\"");
}

bool Parser::run(std::string_view text) {
    // The text is checked as a whole before any line is split, so a binary or non-UTF-8 file is
    // refused before its directives are looked at.
    if (!checkText(text, error_)) {
        return false;
    }
    if (text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos) {
        return fail(0, "empty file");
    }

    int line = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t newline = text.find('\n', position);
        std::size_t lineEnd = newline == std::string_view::npos ? text.size() : newline;
        std::string_view raw = text.substr(position, lineEnd - position);
        // A final '\n' moves position to text.size(), so a trailing newline does not count as one
        // more, empty line.
        position = newline == std::string_view::npos ? text.size() : newline + 1;
        ++line;

        std::string_view content = trim(raw);
        if (sawEnd_) {
            if (!content.empty()) {
                return fail(line, "text after @end");
            }
            continue;
        }
        // A line whose first non-blank byte is '@' is a directive even inside a GLSL block, so
        // GLSL text cannot begin with '@'.
        if (!content.empty() && content[0] == '@') {
            std::vector<std::string_view> words = splitWords(content.substr(1));
            if (words.empty()) {
                return fail(line, "empty directive");
            }
            if (!directive(line, words)) {
                return false;
            }
            continue;
        }
        // Block lines keep their indentation and inner blanks; only a trailing CR is dropped, so
        // CRLF files yield '\n'-only GLSL.
        if (block_ != nullptr) {
            if (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
            }
            block_->text.append(raw.data(), raw.size());
            block_->text.push_back('\n');
            continue;
        }
        // Blank lines and "//" lines are skipped only outside blocks; inside a block they were
        // already kept as GLSL by the branch above.
        if (content.empty() || content.substr(0, 2) == "//") {
            continue;
        }
        if (!sawHeader_) {
            return fail(line, "not an effect file: the first directive must be \"@effect 1\"");
        }
        return fail(line, "text outside a block");
    }

    if (!sawHeader_) {
        return fail(0, "not an effect file: no \"@effect 1\" directive");
    }
    // Reports the last line read, for example 40 for a file of 40 lines that never reaches @end.
    if (!sawEnd_) {
        return fail(line, "truncated: the file ends without @end");
    }
    return true;
}

}  // namespace

const char* glslTypeName(ParameterType type) {
    switch (type) {
    case ParameterType::Matrix4:
        return "mat4";
    case ParameterType::Vector4:
        return "vec4";
    case ParameterType::Texture2D:
        return "sampler2D";
    }
    // Fallback for a value outside the three enumerators, which the switch does not cover.
    return "";
}

const char* stageName(StageKind kind) {
    switch (kind) {
    case StageKind::Vertex:
        return "vertex";
    case StageKind::Geometry:
        return "geometry";
    case StageKind::Fragment:
        return "fragment";
    }
    return "";
}

// Both outputs are reset first. On failure the effect is reset again, so a caller never sees a
// half-built effect, while error keeps the message.
bool parse(std::string_view text, Effect& effect, Error& error) {
    effect = Effect();
    error = Error();
    Parser parser(effect, error);
    bool ok = parser.run(text);
    if (!ok) {
        effect = Effect();
    }
    return ok;
}

// notFound may be null; when given, it is set to true only when fopen failed with ENOENT.
bool readFile(const char* path, std::string& contents, std::string& error, bool* notFound) {
    contents.clear();
    if (notFound != nullptr) {
        *notFound = false;
    }
    if (path == nullptr || path[0] == '\0') {
        error = "no file name";
        return false;
    }
    // Binary mode passes CR bytes through unchanged to the parser, which removes them itself.
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        // errno is saved at once, before the string building below can change it.
        int openErrno = errno;
        if (notFound != nullptr) {
            *notFound = openErrno == ENOENT;
        }
        error = std::string("cannot open the file: ") + std::strerror(openErrno);
        return false;
    }
    // Read at most one byte past the cap: enough to know a file is too big
    // without reading all of a huge one.
    contents.resize(kMaxFileSize + 1);
    std::size_t total = 0;
    // fread may return short counts, so reading repeats until the buffer is full or fread returns
    // 0, at end of file or on an error.
    while (total < contents.size()) {
        std::size_t got = std::fread(&contents[total], 1, contents.size() - total, file);
        if (got == 0) {
            break;
        }
        total += got;
    }
    // The error flag and errno are read before fclose, which could change errno.
    bool readError = std::ferror(file) != 0;
    int readErrno = errno;
    std::fclose(file);
    if (readError) {
        contents.clear();
        error = std::string("cannot read the file: ") + std::strerror(readErrno);
        return false;
    }
    // A file exactly kMaxFileSize bytes long fills all but the extra byte and passes; one more
    // byte makes total exceed the cap.
    if (total > kMaxFileSize) {
        contents.clear();
        error = "the file is larger than 1 MiB";
        return false;
    }
    contents.resize(total);
    return true;
}

}  // namespace effectfile
