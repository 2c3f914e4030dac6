#include "platform/effect/glsl_lexer.h"

#include <algorithm>
#include <iterator>

#include "platform/effect/character_classes.h"

namespace platformeffect {

namespace {

// Directives a block may use. Macros are refused: their expansion is the
// one thing in a preprocessor that grows without bound. #version and #line
// are the loader's own.
constexpr std::string_view kAllowedDirectives[] = {"",     "if",    "ifdef",  "ifndef", "elif",
                                                   "else", "endif", "pragma", "error"};

}  // namespace

bool GlslLexer::next(GlslToken& token, Error& error) {
    while (true) {
        if (!skipSpaceAndComments(error)) {
            return false;
        }
        if (at_ >= text_.size()) {
            token = {GlslTokenKind::End, {}, line_};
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

// A preprocessor may end a line at a carriage return as well as at a
// line feed, so both end comments and directives here.
bool GlslLexer::lineEndAt(std::size_t at) const {
    return at < text_.size() && (text_[at] == '\n' || text_[at] == '\r');
}

bool GlslLexer::continuationAt(std::size_t at) const {
    return at < text_.size() && text_[at] == '\\' && lineEndAt(at + 1);
}

bool GlslLexer::refuseContinuation(Error& error) {
    error = {line_, "a line ends in a backslash: line continuations are not allowed in an effect"};
    return false;
}

// Skips a block comment at at_, counting its lines.
void GlslLexer::skipBlockComment() {
    std::size_t end = text_.find("*/", at_ + 2);
    std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
    line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(at_),
                                         text_.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
    at_ = stop;
}

// Skips a line comment up to (not over) its newline.
bool GlslLexer::skipLineComment(Error& error) {
    while (at_ < text_.size() && !lineEndAt(at_)) {
        if (continuationAt(at_)) {
            return refuseContinuation(error);
        }
        ++at_;
    }
    return true;
}

bool GlslLexer::skipSpaceAndComments(Error& error) {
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
bool GlslLexer::directive(Error& error) {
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
    if (std::find(std::begin(kAllowedDirectives), std::end(kAllowedDirectives), name) == std::end(kAllowedDirectives)) {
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

GlslToken GlslLexer::read() {
    static constexpr std::string_view kLongSymbols[] = {
        "<<=", ">>=", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&",
        "||",  "^^",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
    std::size_t start = at_;
    char c = text_[at_];
    GlslTokenKind kind = GlslTokenKind::Symbol;
    if (isIdentifierStart(c)) {
        kind = GlslTokenKind::Identifier;
        while (at_ < text_.size() && isWordChar(text_[at_])) {
            ++at_;
        }
    } else if (isDigit(c) || (c == '.' && at_ + 1 < text_.size() && isDigit(text_[at_ + 1]))) {
        kind = GlslTokenKind::Number;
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
        kind = GlslTokenKind::Other;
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

}  // namespace platformeffect
