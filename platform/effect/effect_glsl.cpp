// The loader's look at GLSL before the driver's (effect_glsl.h): a lexer that
// knows comments, directives and tokens, and one pass over the tokens that
// finds function bodies, calls, structures, integer constants and array
// sizes. It is not a GLSL parser: what it cannot tell apart it counts, so
// that a weight is never below what the compiler sees.
#include "platform/effect/effect_glsl.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace effectfile {

namespace {

// Saturating arithmetic: weights of hostile text can exceed any integer.
constexpr std::uint64_t kHuge = std::uint64_t{1} << 60;

std::uint64_t add(std::uint64_t a, std::uint64_t b) { return a > kHuge - std::min(b, kHuge) ? kHuge : a + b; }

std::uint64_t multiply(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) {
        return 0;
    }
    return a > kHuge / b ? kHuge : a * b;
}

std::uint64_t elementsToWeight(std::uint64_t elements) { return multiply(elements, kWeightPerArrayValue); }

// ---------------------------------------------------------------- words

constexpr std::string_view kReservedWords[] = {
    // Keywords.
    "attribute", "const", "uniform", "varying", "buffer", "shared", "coherent", "volatile", "restrict", "readonly",
    "writeonly", "atomic_uint", "layout", "centroid", "flat", "smooth", "noperspective", "patch", "sample", "invariant",
    "precise", "break", "continue", "do", "for", "while", "switch", "case", "default", "if", "else", "subroutine", "in",
    "out", "inout", "int", "void", "bool", "true", "false", "float", "double", "discard", "return", "vec2", "vec3",
    "vec4", "ivec2", "ivec3", "ivec4", "bvec2", "bvec3", "bvec4", "uint", "uvec2", "uvec3", "uvec4", "dvec2", "dvec3",
    "dvec4", "mat2", "mat3", "mat4", "mat2x2", "mat2x3", "mat2x4", "mat3x2", "mat3x3", "mat3x4", "mat4x2", "mat4x3",
    "mat4x4", "dmat2", "dmat3", "dmat4", "dmat2x2", "dmat2x3", "dmat2x4", "dmat3x2", "dmat3x3", "dmat3x4", "dmat4x2",
    "dmat4x3", "dmat4x4", "lowp", "mediump", "highp", "precision", "sampler1D", "sampler1DShadow", "sampler1DArray",
    "sampler1DArrayShadow", "isampler1D", "isampler1DArray", "usampler1D", "usampler1DArray", "sampler2D",
    "sampler2DShadow", "sampler2DArray", "sampler2DArrayShadow", "isampler2D", "isampler2DArray", "usampler2D",
    "usampler2DArray", "sampler2DRect", "sampler2DRectShadow", "isampler2DRect", "usampler2DRect", "sampler2DMS",
    "isampler2DMS", "usampler2DMS", "sampler2DMSArray", "isampler2DMSArray", "usampler2DMSArray", "sampler3D",
    "isampler3D", "usampler3D", "samplerCube", "samplerCubeShadow", "isamplerCube", "usamplerCube", "samplerCubeArray",
    "samplerCubeArrayShadow", "isamplerCubeArray", "usamplerCubeArray", "samplerBuffer", "isamplerBuffer",
    "usamplerBuffer", "image1D", "iimage1D", "uimage1D", "image1DArray", "iimage1DArray", "uimage1DArray", "image2D",
    "iimage2D", "uimage2D", "image2DArray", "iimage2DArray", "uimage2DArray", "image2DRect", "iimage2DRect",
    "uimage2DRect", "image2DMS", "iimage2DMS", "uimage2DMS", "image2DMSArray", "iimage2DMSArray", "uimage2DMSArray",
    "image3D", "iimage3D", "uimage3D", "imageCube", "iimageCube", "uimageCube", "imageCubeArray", "iimageCubeArray",
    "uimageCubeArray", "imageBuffer", "iimageBuffer", "uimageBuffer", "struct",
    // Keywords of GLSL for Vulkan, which desktop compilers may reserve too.
    "texture1D", "texture1DArray", "itexture1D", "itexture1DArray", "utexture1D", "utexture1DArray", "texture2D",
    "texture2DArray", "itexture2D", "itexture2DArray", "utexture2D", "utexture2DArray", "texture2DRect",
    "itexture2DRect", "utexture2DRect", "texture2DMS", "itexture2DMS", "utexture2DMS", "texture2DMSArray",
    "itexture2DMSArray", "utexture2DMSArray", "texture3D", "itexture3D", "utexture3D", "textureCube", "itextureCube",
    "utextureCube", "textureCubeArray", "itextureCubeArray", "utextureCubeArray", "textureBuffer", "itextureBuffer",
    "utextureBuffer", "sampler", "samplerShadow", "subpassInput", "isubpassInput", "usubpassInput", "subpassInputMS",
    "isubpassInputMS", "usubpassInputMS",
    // Reserved for future use.
    "common", "partition", "active", "asm", "class", "union", "enum", "typedef", "template", "this", "resource", "goto",
    "inline", "noinline", "public", "static", "extern", "external", "interface", "long", "short", "half", "fixed",
    "unsigned", "superp", "input", "output", "hvec2", "hvec3", "hvec4", "fvec2", "fvec3", "fvec4", "sampler3DRect",
    "filter", "sizeof", "cast", "namespace", "using", "packed", "row_major",
    // The entry point: a parameter of that name hides it.
    "main"};

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The components of a built-in type (a matrix of 4 x 4 has 16), 1 for
// opaque types, 0 for void; -1 when the word is not a built-in type.
int builtInTypeComponents(std::string_view word) {
    if (word == "void") {
        return 0;
    }
    if (word == "float" || word == "int" || word == "uint" || word == "bool" || word == "atomic_uint") {
        return 1;
    }
    if (word == "double") {
        return 2;
    }
    for (std::string_view prefix : {"sampler", "isampler", "usampler", "image", "iimage", "uimage"}) {
        if (startsWith(word, prefix) && word.size() > prefix.size()) {
            return 1;
        }
    }
    std::string_view rest = word;
    int scale = 1;
    if (!rest.empty() && (rest[0] == 'i' || rest[0] == 'u' || rest[0] == 'b' || rest[0] == 'd')) {
        scale = rest[0] == 'd' ? 2 : 1;
        rest.remove_prefix(1);
    }
    auto digit = [](char c) {
        return c >= '2' && c <= '4' ? c - '0' : 0;
    };
    if (startsWith(rest, "vec") && rest.size() == 4 && digit(rest[3]) != 0) {
        return scale * digit(rest[3]);
    }
    if (word[0] != 'i' && word[0] != 'u' && word[0] != 'b' && startsWith(rest, "mat")) {
        if (rest.size() == 4 && digit(rest[3]) != 0) {
            return scale * digit(rest[3]) * digit(rest[3]);
        }
        if (rest.size() == 6 && rest[4] == 'x' && digit(rest[3]) != 0 && digit(rest[5]) != 0) {
            return scale * digit(rest[3]) * digit(rest[5]);
        }
    }
    return -1;
}

// ---------------------------------------------------------------- costs

// Words whose compiling costs far more than a plain token's 0.09 ms (compile,
// link and the first draw's machine code, Mesa 22 llvmpipe, four-component
// arguments, 50 calls a stage): the weight is the measured cost per call
// over that, rounded up. Loops weigh what unrolling makes of a small body.
struct CostlyWord {
    std::string_view word;
    std::uint64_t weight;
};

constexpr CostlyWord kCostlyWords[] = {
    {"atan", 2048},
    {"pow", 1024},
    {"inverse", 1024},
    {"tan", 768},
    {"asinh", 512},
    {"acosh", 512},
    {"atanh", 512},
    {"sinh", 320},
    {"cosh", 320},
    {"tanh", 320},
    {"sin", 256},
    {"cos", 256},
    {"asin", 256},
    {"acos", 256},
    {"log", 192},
    {"log2", 192},
    {"exp", 128},
    {"exp2", 128},
    {"texture", 160},
    {"texelFetch", 160},
    {"textureLod", 160},
    {"textureGrad", 160},
    {"textureOffset", 160},
    {"texelFetchOffset", 160},
    {"textureProj", 160},
    {"textureProjLod", 160},
    {"textureLodOffset", 160},
    {"textureGradOffset", 160},
    {"textureProjOffset", 160},
    {"textureProjGrad", 160},
    {"textureGather", 160},
    {"textureGatherOffset", 160},
    {"determinant", 128},
    {"fwidth", 96},
    {"dFdx", 96},
    {"dFdy", 96},
    {"mod", 96},
    {"refract", 96},
    {"outerProduct", 64},
    {"for", 128},
    {"while", 128},
    {"do", 128},
    {"%", 96},
    {"%=", 96},
    {"/", 32},
    {"/=", 32},
};

// A matrix costs about eight times its components per use (a product of two
// 4 x 4 matrices, 23 ms, against 0.1 ms for a product of vectors).
constexpr std::uint64_t kMatrixWeightPerComponent = 8;

std::uint64_t costOfWord(std::string_view word) {
    for (const CostlyWord& costly : kCostlyWords) {
        if (costly.word == word) {
            return costly.weight;
        }
    }
    return 1;
}

// The components of a matrix type, 0 for any other word.
int matrixComponents(std::string_view word) {
    std::string_view rest = word.substr(0, 1) == "d" ? word.substr(1) : word;
    return rest.substr(0, 3) == "mat" ? std::max(0, builtInTypeComponents(word)) : 0;
}

// ---------------------------------------------------------------- lexer

enum class TokenKind { End, Identifier, Number, Symbol, Other };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;
    int line = 0;

    bool is(std::string_view symbol) const { return kind == TokenKind::Symbol && text == symbol; }
};

// Directives a block may use. Macros are refused: their expansion is the
// one thing in a preprocessor that grows without bound. #version and #line
// are the loader's own.
constexpr std::string_view kAllowedDirectives[] = {"",     "if",    "ifdef",  "ifndef", "elif",
                                                   "else", "endif", "pragma", "error"};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool isIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isWordChar(char c) { return isIdentifierStart(c) || isDigit(c); }

class Lexer {
public:
    Lexer(std::string_view text, int firstLine) : text_(text), line_(firstLine) {}

    // The next token, or false with an error for text the loader refuses.
    bool next(Token& token, Error& error) {
        while (true) {
            if (!skipSpaceAndComments(error)) {
                return false;
            }
            if (at_ >= text_.size()) {
                token = {TokenKind::End, {}, line_};
                return true;
            }
            // Every '#' is taken for a directive, wherever it stands: GLSL has
            // no other use for it, and a preprocessor's idea of where a line
            // starts (after a comment? after a lone carriage return?) need
            // not be this lexer's.
            if (text_[at_] == '#') {
                if (!directive(error)) {
                    return false;
                }
                continue;
            }
            token = read();
            return true;
        }
    }

private:
    // A preprocessor may end a line at a carriage return as well as at a
    // line feed, so both end comments and directives here.
    bool lineEndAt(std::size_t at) const { return at < text_.size() && (text_[at] == '\n' || text_[at] == '\r'); }

    bool continuationAt(std::size_t at) const { return at < text_.size() && text_[at] == '\\' && lineEndAt(at + 1); }

    bool refuseContinuation(Error& error) {
        error = {line_, "a line ends in a backslash: line continuations are not allowed in an effect"};
        return false;
    }

    // Skips a block comment at at_, counting its lines.
    void skipBlockComment() {
        std::size_t end = text_.find("*/", at_ + 2);
        std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
        line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(at_),
                                             text_.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
        at_ = stop;
    }

    // Skips a line comment up to (not over) its newline.
    bool skipLineComment(Error& error) {
        while (at_ < text_.size() && !lineEndAt(at_)) {
            if (continuationAt(at_)) {
                return refuseContinuation(error);
            }
            ++at_;
        }
        return true;
    }

    bool skipSpaceAndComments(Error& error) {
        while (at_ < text_.size()) {
            char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (isBlank(c)) {
                ++at_;
            } else if (continuationAt(at_)) {
                return refuseContinuation(error);
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
                if (!skipLineComment(error)) {
                    return false;
                }
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
                skipBlockComment();
            } else {
                break;
            }
        }
        return true;
    }

    // A directive: its name is checked, the rest of its line skipped.
    bool directive(Error& error) {
        int line = line_;
        ++at_;
        while (at_ < text_.size()) {
            if (isBlank(text_[at_])) {
                ++at_;
            } else if (text_.substr(at_, 2) == "/*") {
                skipBlockComment();
            } else {
                break;
            }
        }
        std::size_t start = at_;
        while (at_ < text_.size() && isWordChar(text_[at_])) {
            ++at_;
        }
        std::string_view name = text_.substr(start, at_ - start);
        if (std::find(std::begin(kAllowedDirectives), std::end(kAllowedDirectives), name) ==
            std::end(kAllowedDirectives)) {
            std::string shown = "#" + std::string(name);
            if (name == "define" || name == "undef") {
                error = {line, shown + " is not allowed in an effect: use const values and functions"};
            } else if (name == "version" || name == "line") {
                error = {line, shown + " is not allowed in an effect: the loader writes it"};
            } else if (name == "extension") {
                // GLSL takes #extension only before the first declaration,
                // and a stage's lines follow the loader's declarations.
                error = {line, shown +
                                   " is not allowed in an effect: a stage may use only what its "
                                   "language has without extensions"};
            } else {
                error = {line, "the directive " + shown + " is not allowed in an effect"};
            }
            return false;
        }
        while (at_ < text_.size() && !lineEndAt(at_)) {
            if (continuationAt(at_)) {
                return refuseContinuation(error);
            }
            if (text_.substr(at_, 2) == "/*") {
                skipBlockComment();
            } else if (text_.substr(at_, 2) == "//") {
                if (!skipLineComment(error)) {
                    return false;
                }
            } else {
                ++at_;
            }
        }
        return true;
    }

    Token read() {
        static constexpr std::string_view kLongSymbols[] = {
            "<<=", ">>=", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&",
            "||",  "^^",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
        std::size_t start = at_;
        char c = text_[at_];
        TokenKind kind = TokenKind::Symbol;
        if (isIdentifierStart(c)) {
            kind = TokenKind::Identifier;
            while (at_ < text_.size() && isWordChar(text_[at_])) {
                ++at_;
            }
        } else if (isDigit(c) || (c == '.' && at_ + 1 < text_.size() && isDigit(text_[at_ + 1]))) {
            kind = TokenKind::Number;
            bool hex = text_.substr(at_, 2) == "0x" || text_.substr(at_, 2) == "0X";
            while (at_ < text_.size() && (isWordChar(text_[at_]) || text_[at_] == '.')) {
                char last = text_[at_++];
                if (!hex && (last == 'e' || last == 'E') && at_ < text_.size() &&
                    (text_[at_] == '+' || text_[at_] == '-')) {
                    ++at_;
                }
            }
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            // A UTF-8 character (the parser has checked the encoding).
            kind = TokenKind::Other;
            ++at_;
            while (at_ < text_.size() && (static_cast<unsigned char>(text_[at_]) & 0xC0u) == 0x80u) {
                ++at_;
            }
        } else {
            std::size_t length = 1;
            for (std::string_view symbol : kLongSymbols) {
                if (text_.substr(at_, symbol.size()) == symbol) {
                    length = symbol.size();
                    break;
                }
            }
            at_ += length;
        }
        return {kind, text_.substr(start, at_ - start), line_};
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_;
};

// ---------------------------------------------------------------- constants

// Integer constant expressions of literals, known constants, parentheses and
// the integer operators, by precedence climbing. Anything else (a float, a
// call, a name the loader does not know) makes the expression unknown.
class ConstantEvaluator {
public:
    ConstantEvaluator(const std::vector<Token>& tokens, const GlslScope& scope) : tokens_(tokens), scope_(scope) {}

    bool evaluate(std::int64_t& value) {
        if (!expression(0, value, 0)) {
            return false;
        }
        return at_ == tokens_.size();
    }

private:
    // Nesting beyond this is not an array size anyone writes; it also bounds
    // this evaluator's own recursion on hostile text.
    static constexpr int kMaxNesting = 32;

    static std::int64_t clamp(long double v) {
        constexpr long double kLimit = static_cast<long double>(std::int64_t{1} << 62);
        return static_cast<std::int64_t>(std::max(-kLimit, std::min(kLimit, v)));
    }

    static int precedence(std::string_view op) {
        if (op == "|") return 1;
        if (op == "^") return 2;
        if (op == "&") return 3;
        if (op == "<<" || op == ">>") return 4;
        if (op == "+" || op == "-") return 5;
        if (op == "*" || op == "/" || op == "%") return 6;
        return 0;
    }

    static bool apply(std::string_view op, std::int64_t a, std::int64_t b, std::int64_t& out) {
        if (op == "+") {
            out = clamp(static_cast<long double>(a) + b);
        } else if (op == "-") {
            out = clamp(static_cast<long double>(a) - b);
        } else if (op == "*") {
            out = clamp(static_cast<long double>(a) * b);
        } else if (op == "/" || op == "%") {
            if (b == 0) {
                return false;
            }
            out = op == "/" ? a / b : a % b;
        } else if (op == "<<") {
            long double scale = b < 0 ? 0.0L : b > 62 ? 4.7e18L : static_cast<long double>(std::int64_t{1} << b);
            out = clamp(static_cast<long double>(a) * scale);
        } else if (op == ">>") {
            out = b < 0 || b > 62 ? 0 : a >> b;
        } else if (op == "&") {
            out = a & b;
        } else if (op == "|") {
            out = a | b;
        } else {
            out = a ^ b;
        }
        return true;
    }

    bool expression(int minimum, std::int64_t& value, int depth) {
        if (!unary(value, depth)) {
            return false;
        }
        while (at_ < tokens_.size() && tokens_[at_].kind == TokenKind::Symbol) {
            std::string_view op = tokens_[at_].text;
            int level = precedence(op);
            if (level == 0 || level <= minimum) {
                break;
            }
            ++at_;
            std::int64_t right = 0;
            if (!expression(level, right, depth + 1) || !apply(op, value, right, value)) {
                return false;
            }
        }
        return true;
    }

    bool unary(std::int64_t& value, int depth) {
        if (depth > kMaxNesting || at_ >= tokens_.size()) {
            return false;
        }
        const Token& token = tokens_[at_++];
        if (token.is("-") || token.is("+") || token.is("~")) {
            if (!unary(value, depth + 1)) {
                return false;
            }
            value = token.is("-") ? -value : token.is("~") ? ~value : value;
            return true;
        }
        if (token.is("(")) {
            if (!expression(0, value, depth + 1) || at_ >= tokens_.size() || !tokens_[at_].is(")")) {
                return false;
            }
            ++at_;
            return true;
        }
        if (token.kind == TokenKind::Number) {
            return literal(token.text, value);
        }
        if (token.kind == TokenKind::Identifier) {
            for (auto c = scope_.constants.rbegin(); c != scope_.constants.rend(); ++c) {
                if (c->name == token.text) {
                    value = c->value;
                    return true;
                }
            }
        }
        return false;
    }

    static bool literal(std::string_view text, std::int64_t& value) {
        if (!text.empty() && (text.back() == 'u' || text.back() == 'U')) {
            text.remove_suffix(1);
        }
        int base = 10;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            text.remove_prefix(2);
        } else if (text.size() > 1 && text[0] == '0') {
            base = 8;
        }
        if (text.empty()) {
            return false;
        }
        value = 0;
        for (char c : text) {
            int digit = 99;
            if (isDigit(c)) {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit >= base) {
                return false;  // a float, or not a number GLSL knows
            }
            value = clamp(static_cast<long double>(value) * base + digit);
        }
        return true;
    }

    const std::vector<Token>& tokens_;
    const GlslScope& scope_;
    std::size_t at_ = 0;
};

// ---------------------------------------------------------------- blocks

// Where the weight of tokens and array elements goes.
struct Owner {
    std::uint64_t tokens = 0;
    std::uint64_t elements = 0;

    std::uint64_t weight() const { return add(tokens, elementsToWeight(elements)); }
};

// One pass over a block's tokens. Four trackers look at each token in turn:
// function headers and bodies (and the calls in them), braces (structures,
// interface blocks and the scope of constants), declarations (array sizes,
// integer constants) and the owner that each token's weight goes to.
class BlockScanner {
public:
    BlockScanner(GlslScope& scope, GlslBlock& measured, Error& error)
        : scope_(scope), measured_(measured), error_(error) {}

    bool run(const Source& block) {
        Lexer lexer(block.text, block.firstLine);
        Token token;
        while (true) {
            if (!lexer.next(token, error_)) {
                return false;
            }
            if (token.kind == TokenKind::End) {
                break;
            }
            if (!take(token)) {
                return false;
            }
            // A block this heavy fails whatever else it holds: stop here, so
            // that no work on a hostile block grows with the file's size.
            scanned_ = add(scanned_, weightOf(token));
            if (scanned_ > kMaxStageWeight) {
                measured_ = GlslBlock();
                measured_.topLevelWeight = kHuge;
                return true;
            }
        }
        finishDeclarator();
        closeFunction();
        measured_.topLevelWeight = top_.weight();
        return true;
    }

private:
    enum class Declaration { None, AfterType, AfterDeclarator, Initializer, AfterComma };

    struct OpenStructure {
        std::string name;
        int braces;
        bool isStructure;  // false: an interface block
        Owner members;
    };

    // A token weighs one, a costly word its cost, a matrix (a variable or a
    // constructor) its components times kMatrixWeightPerComponent.
    std::uint64_t weightOf(const Token& token) const {
        if (token.kind == TokenKind::Symbol) {
            return costOfWord(token.text);
        }
        if (token.kind != TokenKind::Identifier) {
            return 1;
        }
        int components = matrixComponents(token.text);
        if (components == 0 && scope_.matrices.count(std::string(token.text)) != 0) {
            components = scope_.matrices.at(std::string(token.text));
        }
        if (components > 0) {
            return kMatrixWeightPerComponent * static_cast<std::uint64_t>(components);
        }
        return costOfWord(token.text);
    }

    bool take(const Token& token) {
        // A token's weight goes where it stands: a function body, a function
        // header (moved into the body when one follows) or the top level.
        tokenOwner().tokens = add(tokenOwner().tokens, weightOf(token));
        bool ok = true;
        if (collectingSize_) {
            ok = collectSize(token);
        } else {
            trackFunctions(token);
            trackBraces(token);
            ok = trackDeclarations(token);
        }
        afterStructure_ = structureJustClosed_;
        structureJustClosed_ = false;
        beforePrevious_ = previous_;
        previous_ = token;
        return ok;
    }

    Owner& tokenOwner() { return function_ >= 0 ? body_ : inHeader() ? header_ : top_; }
    // Elements go to the structure being defined, if any.
    Owner& elementOwner() { return structures_.empty() ? tokenOwner() : structures_.back().members; }
    bool inHeader() const { return function_ < 0 && braces_ == 0 && parentheses_ > 0 && !candidate_.empty(); }

    // ---- functions and calls

    void trackFunctions(const Token& token) {
        if (function_ >= 0) {
            if (token.is("(") && previous_.kind == TokenKind::Identifier && !isGlslReservedWord(previous_.text)) {
                measured_.functions[static_cast<std::size_t>(function_)].calls.emplace_back(previous_.text);
            }
            return;
        }
        if (braces_ != 0) {
            return;
        }
        if (token.is("(")) {
            if (parentheses_ == 0 && previous_.kind == TokenKind::Identifier) {
                candidate_ = std::string(previous_.text);
                header_ = Owner();
                header_.tokens = 1;  // this parenthesis, counted at top level
                top_.tokens -= 1;
                afterParameters_ = false;
            }
            ++parentheses_;
            return;
        }
        if (token.is(")")) {
            parentheses_ = std::max(0, parentheses_ - 1);
            afterParameters_ = parentheses_ == 0 && !candidate_.empty();
            return;
        }
        if (parentheses_ > 0) {
            return;
        }
        if (token.is("{") && afterParameters_) {
            // A function body: its header's parameters are copied for every
            // call, so they weigh with the body.
            measured_.functions.push_back({candidate_, 0, {}});
            function_ = static_cast<int>(measured_.functions.size()) - 1;
            body_ = header_;
            body_.tokens = add(body_.tokens, 1);
            top_.tokens -= 1;
        } else if (!candidate_.empty()) {
            top_.tokens = add(top_.tokens, header_.tokens);  // a prototype or a layout qualifier
        }
        afterParameters_ = false;
        candidate_.clear();
        header_ = Owner();
    }

    void closeFunction() {
        if (function_ < 0) {
            return;
        }
        measured_.functions[static_cast<std::size_t>(function_)].ownWeight = body_.weight();
        function_ = -1;
    }

    // ---- braces: structures, interface blocks and the scope of constants

    void trackBraces(const Token& token) {
        if (token.is("{")) {
            ++braces_;
            bool named = previous_.kind == TokenKind::Identifier && !isGlslReservedWord(previous_.text);
            bool anonymous = previous_.kind == TokenKind::Identifier && previous_.text == "struct";
            if (named || anonymous) {
                bool isStructure =
                    anonymous || (beforePrevious_.kind == TokenKind::Identifier && beforePrevious_.text == "struct");
                structures_.push_back(
                    {named ? std::string(previous_.text) : std::string(), braces_, isStructure, Owner()});
            }
            return;
        }
        if (!token.is("}")) {
            return;
        }
        if (!structures_.empty() && structures_.back().braces == braces_) {
            OpenStructure done = std::move(structures_.back());
            structures_.pop_back();
            std::uint64_t elements = std::max<std::uint64_t>(done.members.elements, 1);
            if (done.isStructure && !done.name.empty()) {
                scope_.structures.push_back({done.name, elements});
            }
            // Declarators may follow: "} name[4];".
            structureJustClosed_ = true;
            closedIsBlock_ = !done.isStructure;
            closedElements_ = elements;
        }
        braces_ = std::max(0, braces_ - 1);
        scope_.constants.erase(std::remove_if(scope_.constants.begin(), scope_.constants.end(),
                                              [&](const GlslScope::Constant& c) { return c.depth > braces_; }),
                               scope_.constants.end());
        if (braces_ == 0) {
            closeFunction();
        }
    }

    // ---- declarations, array sizes and integer constants

    std::uint64_t* structureElements(std::string_view name) {
        for (auto s = scope_.structures.rbegin(); s != scope_.structures.rend(); ++s) {
            if (s->name == name) {
                return &s->elements;
            }
        }
        return nullptr;
    }

    // Elements of one value of a type; false when the word is not a type.
    bool typeOf(const Token& token, std::uint64_t& elements, bool& structure) {
        if (token.kind != TokenKind::Identifier) {
            return false;
        }
        int components = builtInTypeComponents(token.text);
        if (components >= 0) {
            elements = static_cast<std::uint64_t>(components);
            structure = false;
            return true;
        }
        std::uint64_t* found = structureElements(token.text);
        if (found != nullptr) {
            elements = *found;
            structure = true;
            return true;
        }
        return false;
    }

    bool isDeclarator(const Token& token) const {
        return token.kind == TokenKind::Identifier && !isGlslReservedWord(token.text) &&
               builtInTypeComponents(token.text) < 0;
    }

    void startDeclaration(std::uint64_t elements, bool structure, bool integer, int matrix = 0) {
        declaration_ = Declaration::AfterType;
        typeMatrix_ = matrix;
        typeElements_ = elements;
        typeIsStructure_ = structure;
        typeIsInteger_ = integer;
        typeArray_ = 1;
        declarationNesting_ = nesting_;
    }

    void beginDeclarator(const Token& token) {
        declaration_ = Declaration::AfterDeclarator;
        declarator_ = std::string(token.text);
        declaratorArray_ = 1;
        if (typeMatrix_ > 0) {
            int& known = scope_.matrices[declarator_];
            known = std::max(known, typeMatrix_);
        }
    }

    // A variable's elements count when it is an array or a structure, or a
    // member of a structure (which an array of it multiplies).
    void finishDeclarator() {
        if (declaration_ != Declaration::AfterDeclarator) {
            return;
        }
        std::uint64_t count = multiply(typeArray_, declaratorArray_);
        if (count > 1 || typeIsStructure_ || !structures_.empty()) {
            Owner& target = elementOwner();
            target.elements = add(target.elements, multiply(typeElements_, count));
        }
    }

    bool trackDeclarations(const Token& token) {
        if (token.is("(") || token.is("[")) {
            ++nesting_;
        } else if (token.is(")") || token.is("]")) {
            --nesting_;
        }

        if (afterStructure_) {
            if (isDeclarator(token)) {
                startDeclaration(closedElements_, true, false);
                declaration_ = Declaration::AfterComma;
            } else if (token.is(";") && closedIsBlock_) {
                Owner& target = elementOwner();
                target.elements = add(target.elements, closedElements_);  // a block without an instance name
            }
        }

        if (token.is(";") || token.is("{") || token.is("}")) {
            if (declaration_ == Declaration::Initializer) {
                recordConstant();
            }
            finishDeclarator();
            declaration_ = Declaration::None;
            sawConst_ = false;
            return true;
        }
        if (token.kind == TokenKind::Identifier && token.text == "const") {
            sawConst_ = true;
        }

        switch (declaration_) {
        case Declaration::None:
            break;
        case Declaration::AfterType:
            if (token.is("[")) {
                beginSize(true);
                return true;
            }
            if (isDeclarator(token)) {
                beginDeclarator(token);
                return true;
            }
            declaration_ = Declaration::None;
            break;
        case Declaration::AfterDeclarator:
            if (token.is("[")) {
                beginSize(false);
                return true;
            }
            if (token.is("(")) {
                declaration_ = Declaration::None;  // a function, not a variable
                return true;
            }
            finishDeclarator();
            if (token.is("=")) {
                declaration_ = Declaration::Initializer;
                initializer_.clear();
                collectingInitializer_ = sawConst_ && typeIsInteger_ && typeArray_ == 1 && declaratorArray_ == 1;
                return true;
            }
            if (token.is(",") && nesting_ == declarationNesting_) {
                declaration_ = Declaration::AfterComma;
                return true;
            }
            declaration_ = Declaration::None;
            break;
        case Declaration::Initializer:
            if (token.is(",") && nesting_ == declarationNesting_) {
                recordConstant();
                declaration_ = Declaration::AfterComma;
            } else if (nesting_ < declarationNesting_) {
                recordConstant();
                declaration_ = Declaration::None;
            } else if (collectingInitializer_) {
                initializer_.push_back(token);
            }
            return true;
        case Declaration::AfterComma:
            if (isDeclarator(token)) {
                beginDeclarator(token);
                return true;
            }
            declaration_ = Declaration::None;
            break;
        }

        std::uint64_t elements = 0;
        bool structure = false;
        if (typeOf(token, elements, structure)) {
            startDeclaration(elements, structure, token.text == "int" || token.text == "uint",
                             matrixComponents(token.text));
        }
        return true;
    }

    void beginSize(bool ofType) {
        collectingSize_ = true;
        sizeOfType_ = ofType;
        sizeDepth_ = 1;
        sizeTokens_.clear();
    }

    // The tokens of an array size up to its closing bracket, then its value.
    bool collectSize(const Token& token) {
        if (token.is("[")) {
            ++sizeDepth_;
        } else if (token.is("]")) {
            --sizeDepth_;
        }
        if (sizeDepth_ > 0) {
            sizeTokens_.push_back(token);
            return true;
        }
        --nesting_;  // the closing bracket
        collectingSize_ = false;
        std::uint64_t length = 1;
        if (!sizeTokens_.empty()) {
            std::int64_t value = 0;
            ConstantEvaluator evaluator(sizeTokens_, scope_);
            if (!evaluator.evaluate(value)) {
                error_ = {token.line,
                          "an array size the loader cannot evaluate: use integer literals and const int values"};
                return false;
            }
            length = value > 0 ? static_cast<std::uint64_t>(value) : 1;
        }
        std::uint64_t& target = sizeOfType_ ? typeArray_ : declaratorArray_;
        target = multiply(target, length);
        constexpr std::uint64_t kMaxElements = kMaxStageWeight / kWeightPerArrayValue;
        std::uint64_t elements = multiply(typeElements_, multiply(typeArray_, declaratorArray_));
        if (elements > kMaxElements) {
            error_ = {token.line, "an array of more than " + std::to_string(kMaxElements) +
                                      " values: larger than the loader allows"};
            return false;
        }
        return true;
    }

    void recordConstant() {
        if (!collectingInitializer_) {
            return;
        }
        collectingInitializer_ = false;
        std::int64_t value = 0;
        ConstantEvaluator evaluator(initializer_, scope_);
        if (evaluator.evaluate(value)) {
            scope_.constants.push_back({declarator_, value, braces_});
        }
    }

    GlslScope& scope_;
    GlslBlock& measured_;
    Error& error_;
    std::uint64_t scanned_ = 0;  // the weight of the tokens so far, calls not expanded
    Token previous_;
    Token beforePrevious_;

    Owner top_;
    Owner header_;
    Owner body_;
    int function_ = -1;
    int braces_ = 0;
    int parentheses_ = 0;  // at top level, for function headers
    std::string candidate_;
    bool afterParameters_ = false;

    std::vector<OpenStructure> structures_;
    bool structureJustClosed_ = false;
    bool afterStructure_ = false;
    bool closedIsBlock_ = false;
    std::uint64_t closedElements_ = 0;

    int nesting_ = 0;  // parentheses and brackets, everywhere
    Declaration declaration_ = Declaration::None;
    int declarationNesting_ = 0;
    std::uint64_t typeElements_ = 0;
    int typeMatrix_ = 0;  // components when the type is a matrix
    bool typeIsStructure_ = false;
    bool typeIsInteger_ = false;
    std::uint64_t typeArray_ = 1;
    std::uint64_t declaratorArray_ = 1;
    std::string declarator_;
    bool sawConst_ = false;

    bool collectingSize_ = false;
    bool sizeOfType_ = false;
    int sizeDepth_ = 0;
    std::vector<Token> sizeTokens_;

    bool collectingInitializer_ = false;
    std::vector<Token> initializer_;
};

}  // namespace

bool isGlslReservedWord(std::string_view name) {
    static const std::unordered_set<std::string_view> words(std::begin(kReservedWords), std::end(kReservedWords));
    return words.count(name) != 0;
}

bool scanGlsl(const Source& block, GlslScope& scope, GlslBlock& measured, Error& error) {
    measured = GlslBlock();
    BlockScanner scanner(scope, measured, error);
    return scanner.run(block);
}

std::uint64_t stageWeight(const std::vector<const GlslBlock*>& blocks, std::uint64_t limit) {
    // Every function of the stage, by name; overloads share a name and the
    // heaviest one stands for all.
    std::vector<const GlslFunction*> functions;
    std::unordered_map<std::string_view, std::vector<std::size_t>> byName;
    std::uint64_t total = 0;
    for (const GlslBlock* block : blocks) {
        total = add(total, block->topLevelWeight);
        for (const GlslFunction& function : block->functions) {
            byName[function.name].push_back(functions.size());
            functions.push_back(&function);
        }
    }

    // Each function's weight with its calls expanded, depth first without
    // recursion (a hostile chain of calls is as deep as the file is long).
    // A call back into a function being expanded is recursion, which GLSL
    // refuses; it adds nothing here.
    enum State : unsigned char { Unvisited, Open, Done };
    std::vector<State> state(functions.size(), Unvisited);
    std::vector<std::uint64_t> weight(functions.size(), 0);
    struct Frame {
        std::size_t function;
        std::size_t call;
    };
    std::vector<Frame> stack;
    for (std::size_t root = 0; root < functions.size(); ++root) {
        if (state[root] != Unvisited) {
            continue;
        }
        stack.push_back({root, 0});
        state[root] = Open;
        weight[root] = functions[root]->ownWeight;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const GlslFunction& function = *functions[frame.function];
            if (frame.call == function.calls.size()) {
                state[frame.function] = Done;
                stack.pop_back();
                continue;
            }
            auto callees = byName.find(function.calls[frame.call]);
            if (callees == byName.end()) {
                ++frame.call;  // a built-in function or a constructor
                continue;
            }
            bool descended = false;
            for (std::size_t callee : callees->second) {
                if (state[callee] == Unvisited) {
                    state[callee] = Open;
                    weight[callee] = functions[callee]->ownWeight;
                    stack.push_back({callee, 0});
                    descended = true;
                    break;
                }
            }
            if (descended) {
                continue;
            }
            std::uint64_t heaviest = 0;
            for (std::size_t callee : callees->second) {
                if (state[callee] == Done) {
                    heaviest = std::max(heaviest, weight[callee]);
                }
            }
            weight[frame.function] = std::min(add(weight[frame.function], heaviest), limit + 1);
            ++frame.call;
        }
    }
    for (std::uint64_t w : weight) {
        total = add(total, w);
    }
    return std::min(total, limit + 1);
}

}  // namespace effectfile
