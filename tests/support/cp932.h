// Conversions between UTF-8 (the encoding of the test sources) and code
// page 932 (the bytes the system hands to the narrow Win32 calls).
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The code page 932 bytes of a UTF-8 text; throws std::runtime_error when a
// character has no code page 932 form.
std::string toCp932(std::string_view utf8);

// The UTF-8 form of code page 932 bytes; bytes that do not decode are shown
// as \xNN.
std::string fromCp932(std::string_view cp932);

}  // namespace testsupport
