// Parser of the effect file format described in effect_file.h.
#include "platform/effect/effect_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/api/d3d9_api.h"
#include "platform/common/utf8.h"
#include "platform/effect/character_classes.h"
#include "platform/effect/effect_glsl.h"

namespace platformeffect {

namespace {

namespace utf8 = platformcommon::utf8;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Accepts only a non-empty name of at most kMaxNameLength bytes whose first byte passes
// isIdentifierStart and whose every byte passes isWordChar. The length is counted in bytes, so a
// 65-byte name fails before any byte is looked at.
bool isIdentifier(std::string_view s) {
    if (s.empty() || s.size() > kMaxNameLength || !isIdentifierStart(s[0])) {
        return false;
    }
    for (char c : s) {
        if (!isWordChar(c)) {
            return false;
        }
    }
    return true;
}

// Strips isBlank bytes from both ends without copying. The result still points into the caller's
// text, so it is valid only while that text is.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits on runs of blank bytes. Leading, trailing and repeated blanks make no empty words, so "
// pass   0 " gives two words, "pass" and "0". Every word is a view into s.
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
    // Lines count from 1 and rise only at LF, so an error on the third line reports 3. A lone CR
    // does not start a line here.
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
        // Tab, CR, form feed and vertical tab pass as whitespace. Every other byte below 0x20, and
        // DEL, is refused with its value in hex in the message.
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
        const std::size_t length = utf8::sequenceLength(c);
        // A sequence needs a length of at least 2 and all of its bytes inside the text. A sequence
        // cut off by the end of the text fails here, before any byte past the end is read.
        bool valid = length > 1 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = utf8::isContinuation(static_cast<unsigned char>(text[i + k]));
        }
        // Decoding runs only after every continuation byte has passed, and it sees only the length
        // bytes of this one sequence.
        if (!valid || !utf8::isCharacter(utf8::decode(text.substr(i, length)), length)) {
            error = {line, "invalid text: not UTF-8"};
            return false;
        }
        i += length;
    }
    return true;
}

// Maps the format's three type words to ParameterType. For any other word, type is left untouched
// and false is returned, so the caller can name the word in its message.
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

// ---------------------------------------------------------------- render states

struct StateValue {
    std::string_view name;
    DWORD value;
};

// Pointer and count into one of the constexpr tables below, so that tables of different lengths
// fit the single field of StateName. valuesOf takes N from the array's own type.
struct StateValues {
    const StateValue* values;
    std::size_t count;
};

template <std::size_t N>
constexpr StateValues valuesOf(const StateValue (&values)[N]) {
    return {values, N};
}

// Each table lists its Direct3D enumeration from its first value, in order,
// without gaps; the asserts below hold the tables to the declarations.
constexpr StateValue kDepthModes[] = {{"FALSE", D3DZB_FALSE}, {"TRUE", D3DZB_TRUE}};
constexpr StateValue kBooleans[] = {{"FALSE", FALSE}, {"TRUE", TRUE}};
constexpr StateValue kComparisons[] = {
    {"NEVER", D3DCMP_NEVER},
    {"LESS", D3DCMP_LESS},
    {"EQUAL", D3DCMP_EQUAL},
    {"LESSEQUAL", D3DCMP_LESSEQUAL},
    {"GREATER", D3DCMP_GREATER},
    {"NOTEQUAL", D3DCMP_NOTEQUAL},
    {"GREATEREQUAL", D3DCMP_GREATEREQUAL},
    {"ALWAYS", D3DCMP_ALWAYS},
};
// The factors both sides of a blend take; D3DBLEND_SRCALPHASAT is a source
// factor only and stays out of the format.
constexpr StateValue kBlendFactors[] = {
    {"ZERO", D3DBLEND_ZERO},           {"ONE", D3DBLEND_ONE},
    {"SRCCOLOR", D3DBLEND_SRCCOLOR},   {"INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
    {"SRCALPHA", D3DBLEND_SRCALPHA},   {"INVSRCALPHA", D3DBLEND_INVSRCALPHA},
    {"DESTALPHA", D3DBLEND_DESTALPHA}, {"INVDESTALPHA", D3DBLEND_INVDESTALPHA},
    {"DESTCOLOR", D3DBLEND_DESTCOLOR}, {"INVDESTCOLOR", D3DBLEND_INVDESTCOLOR},
};
constexpr StateValue kBlendOperations[] = {
    {"ADD", D3DBLENDOP_ADD}, {"SUBTRACT", D3DBLENDOP_SUBTRACT}, {"REVSUBTRACT", D3DBLENDOP_REVSUBTRACT},
    {"MIN", D3DBLENDOP_MIN}, {"MAX", D3DBLENDOP_MAX},
};
constexpr StateValue kCullModes[] = {{"NONE", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}};

// True only when entry i holds first + i for every i and the table's length equals last - first +
// 1. A gap, a wrong order or a missing last value then fails a static_assert at compile time. For
// kCullModes, three entries need last - first + 1 == 3.
template <std::size_t N>
constexpr bool numberedFrom(const StateValue (&values)[N], DWORD first, DWORD last) {
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i].value != first + i) {
            return false;
        }
    }
    return last - first + 1 == N;
}
static_assert(numberedFrom(kDepthModes, D3DZB_FALSE, D3DZB_TRUE), "ZENABLE: FALSE, TRUE");
static_assert(numberedFrom(kBooleans, FALSE, TRUE), "booleans: FALSE, TRUE");
static_assert(numberedFrom(kComparisons, D3DCMP_NEVER, D3DCMP_ALWAYS), "every D3DCMPFUNC, in order");
static_assert(numberedFrom(kBlendFactors, D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR), "D3DBLEND_ZERO..INVDESTCOLOR");
static_assert(numberedFrom(kBlendOperations, D3DBLENDOP_ADD, D3DBLENDOP_MAX), "every D3DBLENDOP, in order");
static_assert(numberedFrom(kCullModes, D3DCULL_NONE, D3DCULL_CCW), "every D3DCULL, in order");

struct StateName {
    std::string_view name;
    D3DRENDERSTATETYPE state;
    StateValues values;
};

// Render-state names that @state accepts, each with the state it sets and its table of value
// names. SRCBLEND and DESTBLEND share kBlendFactors; ZWRITEENABLE and ALPHABLENDENABLE share
// kBooleans.
constexpr StateName kStateNames[] = {
    {"ZENABLE", D3DRS_ZENABLE, valuesOf(kDepthModes)},
    {"ZWRITEENABLE", D3DRS_ZWRITEENABLE, valuesOf(kBooleans)},
    {"SRCBLEND", D3DRS_SRCBLEND, valuesOf(kBlendFactors)},
    {"DESTBLEND", D3DRS_DESTBLEND, valuesOf(kBlendFactors)},
    {"CULLMODE", D3DRS_CULLMODE, valuesOf(kCullModes)},
    {"ZFUNC", D3DRS_ZFUNC, valuesOf(kComparisons)},
    {"ALPHABLENDENABLE", D3DRS_ALPHABLENDENABLE, valuesOf(kBooleans)},
    {"BLENDOP", D3DRS_BLENDOP, valuesOf(kBlendOperations)},
};

// ---------------------------------------------------------------- parser

using Words = std::vector<std::string_view>;

// Driven one line at a time by run. technique_ and pass_ point into effect_'s vectors, and block_
// points into one of their Sources. Each pointer is dropped before any emplace_back that could
// move its target: block_ at every directive, pass_ in closePass, technique_ in closeTechnique.
class Parser {
public:
    Parser(Effect& effect, Error& error) : effect_(effect), error_(error) {}

    bool run(std::string_view text);

private:
    // One row per directive: its name, how many arguments it takes, and the
    // member that handles it once the count is right.
    struct Directive {
        std::string_view name;
        std::size_t arguments;
        bool (Parser::*handle)(int line, const Words& words);
    };
    static const Directive kDirectives[];

    // Stores the line and message and returns false, so a handler can end with "return fail(...)".
    // Every caller returns at once, so the first error found is the one reported.
    bool fail(int line, std::string message) {
        error_ = {line, std::move(message)};
        return false;
    }

    bool directive(int line, const Words& words);
    bool onEffect(int line, const Words& words);
    bool onParameter(int line, const Words& words);
    bool onCommon(int line, const Words& words);
    bool onTechnique(int line, const Words& words);
    bool onPass(int line, const Words& words);
    bool onState(int line, const Words& words);
    bool onStage(int line, const Words& words);
    bool onEnd(int line, const Words& words);

    bool closePass();
    bool closeTechnique();
    bool openBlock(Source& block, int line);
    bool checkGlsl();

    Effect& effect_;
    Error& error_;
    bool sawHeader_ = false;
    bool sawEnd_ = false;
    Source* block_ = nullptr;  // the GLSL block that plain lines go to
    Technique* technique_ = nullptr;
    Pass* pass_ = nullptr;
};

// The vertex, geometry and fragment rows share onStage, which tells them apart by words[0]. The
// count excludes the directive's own name.
const Parser::Directive Parser::kDirectives[] = {
    {"effect", 1, &Parser::onEffect},  {"parameter", 2, &Parser::onParameter},
    {"common", 0, &Parser::onCommon},  {"technique", 1, &Parser::onTechnique},
    {"pass", 1, &Parser::onPass},      {"state", 2, &Parser::onState},
    {"vertex", 0, &Parser::onStage},   {"geometry", 0, &Parser::onStage},
    {"fragment", 0, &Parser::onStage}, {"end", 0, &Parser::onEnd},
};

// Any directive, known or not, first ends the open GLSL block, so the lines after it no longer go
// to the previous stage. Before @effect, every other directive, even an unknown one, is reported
// as "not an effect file" rather than as its own error.
bool Parser::directive(int line, const Words& words) {
    std::string_view name = words[0];
    block_ = nullptr;
    const Directive* found = nullptr;
    for (const Directive& candidate : kDirectives) {
        if (candidate.name == name) {
            found = &candidate;
        }
    }
    if (!sawHeader_ && (found == nullptr || found->handle != &Parser::onEffect)) {
        return fail(line, "not an effect file: the first directive must be \"@effect 1\"");
    }
    if (found == nullptr) {
        return fail(line, "unknown directive \"@" + std::string(name) + "\"");
    }
    // For "@pass 0 1" the words are pass, 0 and 1: three words against the expected 2, so the
    // message reads "@pass takes 1 argument".
    if (words.size() != found->arguments + 1) {
        return fail(line, "@" + std::string(name) + " takes " + std::to_string(found->arguments) + " argument" +
                              (found->arguments == 1 ? "" : "s"));
    }
    // Calls the row's member function on this parser.
    return (this->*found->handle)(line, words);
}

bool Parser::onEffect(int line, const Words& words) {
    if (sawHeader_) {
        return fail(line, "@effect may appear only once");
    }
    // The version is compared as text, so only "1" passes; "01" or "1.0" is refused.
    if (words[1] != "1") {
        return fail(line, "unsupported effect format version \"" + std::string(words[1]) + "\"");
    }
    sawHeader_ = true;
    return true;
}

// Checks run in a fixed order: placement before any technique, type, identifier, reserved
// prefixes, GLSL words, the count cap, then duplicates. The cap comes first, so the duplicate scan
// covers at most kMaxParameters entries.
bool Parser::onParameter(int line, const Words& words) {
    if (!effect_.techniques.empty()) {
        return fail(line, "@parameter must come before the first @technique");
    }
    Parameter parameter;
    if (!parseType(words[1], parameter.type)) {
        return fail(line,
                    "unknown parameter type \"" + std::string(words[1]) + "\" (expected mat4, vec4 or sampler2D)");
    }
    std::string_view name = words[2];
    if (!isIdentifier(name)) {
        return fail(line, "bad parameter name \"" + std::string(name) + "\"");
    }
    // Each parameter becomes a uniform of that name in every stage.
    if (name.substr(0, 3) == "gl_" || name.substr(0, 3) == "vd_" || name.find("__") != std::string_view::npos) {
        return fail(line, "parameter name \"" + std::string(name) + "\" uses a reserved prefix or a double underscore");
    }
    if (isGlslReservedWord(name)) {
        return fail(line, "parameter name \"" + std::string(name) + "\" is a GLSL keyword or reserved word");
    }
    if (effect_.parameters.size() >= kMaxParameters) {
        return fail(line, "more than " + std::to_string(kMaxParameters) + " parameters");
    }
    for (const Parameter& existing : effect_.parameters) {
        if (existing.name == name) {
            return fail(line, "parameter \"" + existing.name + "\" declared twice (first on line " +
                                  std::to_string(existing.line) + ")");
        }
    }
    parameter.name = std::string(name);
    parameter.line = line;
    effect_.parameters.push_back(parameter);
    return true;
}

bool Parser::openBlock(Source& block, int line) {
    block.present = true;
    block.firstLine = line + 1;
    block_ = &block;
    return true;
}

// Only one common block is allowed, and it must come before the first technique, like the
// parameters.
bool Parser::onCommon(int line, const Words&) {
    if (!effect_.techniques.empty()) {
        return fail(line, "@common must come before the first @technique");
    }
    if (effect_.common.present) {
        return fail(line, "@common may appear only once");
    }
    return openBlock(effect_.common, line);
}

// closeTechnique reports a fault in the previous technique, such as a pass without a @vertex stage
// or no passes at all, before this technique's count or duplicate checks run.
bool Parser::onTechnique(int line, const Words& words) {
    if (!isIdentifier(words[1])) {
        return fail(line, "bad technique name \"" + std::string(words[1]) + "\"");
    }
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

bool Parser::onPass(int line, const Words& words) {
    if (technique_ == nullptr) {
        return fail(line, "@pass outside a technique");
    }
    if (!closePass()) {
        return false;
    }
    // expected is the number of passes already in the technique, so the first @pass must say "0"
    // and the next "1". A skipped number, or "00", fails as a text mismatch.
    std::string expected = std::to_string(technique_->passes.size());
    if (words[1] != expected) {
        return fail(line, "technique " + technique_->name + ": expected pass " + expected + ", found \"@pass " +
                              std::string(words[1]) + "\" (passes are numbered 0, 1, 2, ... in order)");
    }
    if (technique_->passes.size() >= kMaxPassesPerTechnique) {
        return fail(line, "technique " + technique_->name + " has more than " + std::to_string(kMaxPassesPerTechnique) +
                              " passes");
    }
    technique_->passes.emplace_back();
    pass_ = &technique_->passes.back();
    pass_->line = line;
    return true;
}

// Each setting is appended in file order with its line. Setting the same state twice in one pass
// keeps both entries.
bool Parser::onState(int line, const Words& words) {
    if (pass_ == nullptr) {
        return fail(line, "@state outside a pass");
    }
    // Once the name matches, a bad value fails with that state's name and never falls through to
    // the "unknown render state" message.
    for (const StateName& state : kStateNames) {
        if (words[1] != state.name) {
            continue;
        }
        for (std::size_t i = 0; i < state.values.count; ++i) {
            if (words[2] == state.values.values[i].name) {
                pass_->states.push_back({state.state, state.values.values[i].value, line});
                return true;
            }
        }
        return fail(line, "bad value \"" + std::string(words[2]) + "\" for " + std::string(state.name));
    }
    return fail(line, "unknown render state \"" + std::string(words[1]) + "\"");
}

// The k-th stage kind names stages[k]. A second block of the same kind in one pass fails. The pass
// number in the message is passes.size() - 1, because pass_ is always the last pass.
bool Parser::onStage(int line, const Words& words) {
    std::string_view name = words[0];
    if (pass_ == nullptr) {
        return fail(line, "@" + std::string(name) + " outside a pass");
    }
    for (int k = 0; k < kStageKinds; ++k) {
        if (name != stageName(static_cast<StageKind>(k))) {
            continue;
        }
        Source& stage = pass_->stages[k];
        if (stage.present) {
            return fail(line, "pass " + std::to_string(technique_->passes.size() - 1) + " has two @" +
                                  std::string(name) + " stages");
        }
        return openBlock(stage, line);
    }
    return fail(line, "unknown stage \"@" + std::string(name) + "\"");
}

// Closes the last technique, then requires at least one. After sawEnd_ is set, run refuses any
// further line that is not blank.
bool Parser::onEnd(int line, const Words&) {
    if (!closeTechnique()) {
        return false;
    }
    if (effect_.techniques.empty()) {
        return fail(line, "no technique");
    }
    sawEnd_ = true;
    return true;
}

// Only the vertex and fragment stages are required. The error points at the pass's @pass line, not
// at the line being read. number is size - 1 because pass_ is the last pass.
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

// Closes the open pass first. A technique without passes fails at its own @technique line. With no
// technique open, both checks pass.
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

// Every stage is checked and weighed as the driver would compile it: with
// the parameters' declarations and the common block (effect_glsl.h).
bool Parser::checkGlsl() {
    // commonScope gets the value 16 under each mat4 parameter's name. Each stage scans a copy of
    // it (see below), so declarations in one stage never reach another stage's scan.
    GlslScope commonScope;
    for (const Parameter& parameter : effect_.parameters) {
        if (parameter.type == ParameterType::Matrix4) {
            commonScope.matrices[parameter.name] = 16;
        }
    }
    GlslBlock common;
    if (effect_.common.present && !scanGlsl(effect_.common, commonScope, common, error_)) {
        return false;
    }
    // Three parameters weigh 3 × kWeightPerParameter = 12, added to the common block's weight and
    // to every stage's weight.
    const std::uint64_t parameters = kWeightPerParameter * effect_.parameters.size();
    const std::uint64_t commonWeight = parameters + stageWeight({&common}, kMaxStageWeight);
    if (commonWeight > kMaxStageWeight) {
        // The error points at the @common line (firstLine - 1) when that block exists, otherwise
        // at the last parameter's line.
        return fail(effect_.common.present ? effect_.common.firstLine - 1 : effect_.parameters.back().line,
                    "the parameters and the common block, which every stage compiles, weigh more than " +
                        std::to_string(kMaxStageWeight) + " tokens");
    }
    // total adds every present stage's full weight, parameters and common block included each
    // time. A technique of two passes with a vertex and a fragment stage each therefore counts the
    // common block four times.
    std::uint64_t total = 0;
    for (const Technique& technique : effect_.techniques) {
        for (std::size_t p = 0; p < technique.passes.size(); ++p) {
            for (int k = 0; k < kStageKinds; ++k) {
                const Source& source = technique.passes[p].stages[k];
                if (!source.present) {
                    continue;
                }
                GlslScope scope = commonScope;
                GlslBlock stage;
                if (!scanGlsl(source, scope, stage, error_)) {
                    return false;
                }
                const std::string where = "technique " + technique.name + ", pass " + std::to_string(p) + ", " +
                                          stageName(static_cast<StageKind>(k)) + " stage";
                const std::uint64_t weight = parameters + stageWeight({&common, &stage}, kMaxStageWeight);
                if (weight > kMaxStageWeight) {
                    return fail(source.firstLine - 1,
                                where + ": too much GLSL for one stage (more than " + std::to_string(kMaxStageWeight) +
                                    " tokens, counting the common block, the parameters and each call of the "
                                    "effect's functions as that function)");
                }
                total += weight;
                if (total > kMaxEffectWeight) {
                    return fail(source.firstLine - 1,
                                where + ": too much GLSL in all (more than " + std::to_string(kMaxEffectWeight) +
                                    " tokens over every stage, each with the common block and the parameters)");
                }
            }
        }
    }
    return true;
}

bool Parser::run(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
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
        // A last line without LF ends at the end of the text and is still read.
        std::size_t lineEnd = newline == std::string_view::npos ? text.size() : newline;
        std::string_view raw = text.substr(position, lineEnd - position);
        position = newline == std::string_view::npos ? text.size() : newline + 1;
        ++line;

        std::string_view content = trim(raw);
        // After @end only blank lines may follow.
        if (sawEnd_) {
            if (!content.empty()) {
                return fail(line, "text after @end");
            }
            continue;
        }
        // The '@' is tested after trimming, so indented directives count. A line starting with '@'
        // is never GLSL, even inside a block.
        if (!content.empty() && content[0] == '@') {
            // A carriage return inside a directive's line: the file ends its
            // lines with CR alone, which this format does not read as lines.
            if (content.find('\r') != std::string_view::npos) {
                return fail(line,
                            "the line ends are carriage returns alone (old Mac line ends), which are not "
                            "supported: save the file with LF or CR LF line ends");
            }
            Words words = splitWords(content.substr(1));
            if (words.empty()) {
                return fail(line, "empty directive");
            }
            if (!directive(line, words)) {
                return false;
            }
            continue;
        }
        if (block_ != nullptr) {
            // Drops the CR of a CR LF end, so block text holds LF line ends only. raw, not
            // content, is appended, so indentation and trailing spaces reach the GLSL unchanged.
            // Each line gets an LF, including a last line that had none.
            if (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
            }
            block_->text.append(raw.data(), raw.size());
            block_->text.push_back('\n');
            continue;
        }
        // Outside blocks, blank lines and lines starting with "//" are skipped.
        if (content.empty() || content.substr(0, 2) == "//") {
            continue;
        }
        if (!sawHeader_) {
            return fail(line, "not an effect file: the first directive must be \"@effect 1\"");
        }
        return fail(line, "text outside a block");
    }

    // Reached when a non-blank file holds only "//" lines.
    if (!sawHeader_) {
        return fail(0, "not an effect file: no \"@effect 1\" directive");
    }
    // line holds the last line's number here, so a truncated file is reported at its end.
    if (!sawEnd_) {
        return fail(line, "truncated: the file ends without @end");
    }
    // The GLSL is checked only once the whole structure has parsed, so structural errors always
    // come first.
    return checkGlsl();
}

}  // namespace

// Returns "" for a value outside the enumeration.
const char* glslTypeName(ParameterType type) {
    switch (type) {
    case ParameterType::Matrix4:
        return "mat4";
    case ParameterType::Vector4:
        return "vec4";
    case ParameterType::Texture2D:
        return "sampler2D";
    }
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

// Both outputs are reset first. On failure the effect is emptied again, so a caller never sees a
// partly filled Effect next to an error.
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

namespace {

#if defined(_WIN32)
// Windows' C runtime: binary mode, so that the bytes arrive unchanged (text
// mode would drop carriage returns and stop at Ctrl+Z); not inherited by
// child processes. Its file system has no pipes or terminals to open by name.
constexpr int kOpenFlags = O_RDONLY | O_BINARY | O_NOINHERIT;
#else
// O_CLOEXEC keeps the descriptor out of executed programs. O_NOCTTY stops a terminal from becoming
// the process's controlling terminal. O_NONBLOCK is explained in readFile.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
#endif

// Names a non-regular file's kind for error messages. Sockets are named only where S_ISSOCK is
// defined.
const char* kindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
#if defined(S_ISSOCK)
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
#endif
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a plain file";
}

// Closes the descriptor however the read ends.
class Descriptor {
public:
    // Owns the descriptor. A negative value means the open failed, and nothing is closed. Copying
    // is deleted so the descriptor is closed exactly once.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// contents is cleared first and is empty on every false return. *notFound is true only when the
// open itself failed with ENOENT.
bool readFile(const char* path, std::string& contents, std::string& error, bool* notFound) {
    contents.clear();
    if (notFound != nullptr) {
        *notFound = false;
    }
    if (path == nullptr || path[0] == '\0') {
        error = "no file name";
        return false;
    }
    // Without O_NONBLOCK, opening a pipe that nobody writes waits forever;
    // with it the open returns at once and the check below refuses the pipe.
    Descriptor file(::open(path, kOpenFlags));
    if (file.get() < 0) {
        // errno is saved before stat and strerror can change it.
        int openErrno = errno;
        if (notFound != nullptr) {
            *notFound = openErrno == ENOENT;
        }
        // A socket cannot be opened at all ("No such device or address"):
        // what stands there says more than the open's reason.
        struct stat status = {};
        // stat looks the path up again. If something non-regular stands there, its kind is
        // reported; otherwise the open's own reason is.
        if (::stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
            error = std::string("not a regular file (") + kindOfFile(status.st_mode) + ")";
        } else {
            error = std::string("cannot open the file: ") + std::strerror(openErrno);
        }
        return false;
    }
    struct stat status = {};
    // fstat checks the file actually opened, not the path, which could since name something else.
    if (::fstat(file.get(), &status) != 0) {
        error = std::string("cannot read the file: ") + std::strerror(errno);
        return false;
    }
    // Only a regular file is read: a device or a pipe could block or never end.
    if (!S_ISREG(status.st_mode)) {
        error = std::string("not a regular file (") + kindOfFile(status.st_mode) + ")";
        return false;
    }
    // Read at most one byte past the cap: enough to know a file is too big
    // without reading all of a huge one.
    contents.resize(kMaxFileSize + 1);
    std::size_t total = 0;
    // A read may return fewer bytes than asked, so the loop repeats until the buffer is full or
    // read returns 0. An interrupted read is retried.
    while (total < contents.size()) {
        ssize_t got = ::read(file.get(), &contents[total], contents.size() - total);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            int readErrno = errno;
            contents.clear();
            error = std::string("cannot read the file: ") + std::strerror(readErrno);
            return false;
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    if (total > kMaxFileSize) {
        contents.clear();
        error = "the file is larger than 1 MiB";
        return false;
    }
    // Shrinks the buffer to the bytes actually read.
    contents.resize(total);
    return true;
}

}  // namespace platformeffect
