// The GLSL checker's lexer: comments, preprocessing directives and tokens,
// with the file line of each. It refuses what the loader does not let
// through to the driver's preprocessor (macros, #version, #line, line
// continuations) and checks nothing else.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/effect/effect_text.h"

namespace platformeffect {

enum class GlslTokenKind { End, Identifier, Number, Symbol, Other };

struct GlslToken {
    GlslTokenKind kind = GlslTokenKind::End;
    std::string_view text;
    int line = 0;

    bool is(std::string_view symbol) const { return kind == GlslTokenKind::Symbol && text == symbol; }
};

class GlslLexer {
public:
    // text must outlive the lexer and its tokens; firstLine is its file line.
    GlslLexer(std::string_view text, int firstLine) : text_(text), line_(firstLine) {}

    // The next token (End at the end of the text), or false with an error
    // for text the loader refuses.
    bool next(GlslToken& token, Error& error);

private:
    bool lineEndAt(std::size_t at) const;
    bool continuationAt(std::size_t at) const;
    bool refuseContinuation(Error& error);
    void skipBlockComment();
    bool skipLineComment(Error& error);
    bool skipSpaceAndComments(Error& error);
    bool directive(Error& error);
    GlslToken read();

    std::string_view text_;
    std::size_t at_ = 0;
    int line_;
};

}  // namespace platformeffect
