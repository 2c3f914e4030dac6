// The ASCII character classes the effect file's directives and its GLSL
// share: blanks within a line, and the characters of identifiers and
// numbers. Locale-free on purpose: a file reads the same everywhere.
#pragma once

namespace platformeffect {

// Blanks within a line; a line feed is not one (it ends the line).
constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
constexpr bool isIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isWordChar(char c) { return isIdentifierStart(c) || isDigit(c); }

}  // namespace platformeffect
