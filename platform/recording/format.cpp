// How arguments are written into the log.
#include "platform/recording/internal.h"

#include <iconv.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace rec::detail {

// Uppercase hex with a 0x prefix. For example, 255 becomes "0xFF".
std::string hex(std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIX64, value);
    return text;
}

std::string decimal(long long value) { return std::to_string(value); }

std::string floatText(float value) {
    // The shortest form that reads back as the same float.
    char text[48];
    // Tries one to nine significant digits. For example, 0.1f reads back equal at one digit and
    // gives "0.1". NaN never compares equal, so it ends at nine digits.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

std::string hresult(HRESULT value) {
    if (value == 0) return "0";
    // The cast to 32 bits keeps a negative HRESULT from being sign-extended. It prints as eight
    // hex digits.
    return hex(static_cast<std::uint32_t>(value));
}

namespace {

// One shared converter; iconv keeps no state between whole characters.
iconv_t cp932Decoder() {
    // iconv_open runs once. A failure is kept as (iconv_t)-1 and checked by each caller.
    static iconv_t decoder = iconv_open("UTF-8", "CP932");
    return decoder;
}

// Decodes one code page 932 character of `length` bytes; false when it is not one.
bool decodeCharacter(const char* bytes, std::size_t length, std::string& out) {
    iconv_t decoder = cp932Decoder();
    if (decoder == reinterpret_cast<iconv_t>(-1)) return false;
    // Callers pass a length of 1 or 2, which fits this buffer.
    char input[2];
    std::memcpy(input, bytes, length);
    char output[8];
    char* in = input;
    char* outCursor = output;
    std::size_t inLeft = length;
    std::size_t outLeft = sizeof output;
    // Resets the converter's shift state before each character.
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    // Leftover input means the bytes were not a complete character, which also counts as failure.
    if (iconv(decoder, &in, &inLeft, &outCursor, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
        return false;
    }
    out.append(output, static_cast<std::size_t>(outCursor - output));
    return true;
}

void appendEscaped(std::string& out, unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    out += text;
}

}  // namespace

std::string cp932ToDisplay(std::string_view bytes) {
    std::string out;
    // ASCII printables are copied, with quote, backslash and common controls escaped. Other
    // control bytes become \xNN.
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    appendEscaped(out, byte);
                } else {
                    out += static_cast<char>(byte);
                }
            }
            ++i;
            continue;
        }
        // A byte in these ranges starts a two-byte character. If it is the last byte, or the pair
        // does not decode, only that byte is escaped and the next is tried on its own.
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        if (lead && i + 1 < bytes.size() && decodeCharacter(bytes.data() + i, 2, out)) {
            i += 2;
        } else if (!lead && decodeCharacter(bytes.data() + i, 1, out)) {
            ++i;
        } else {
            appendEscaped(out, byte);
            ++i;
        }
    }
    return out;
}

std::string quoted(const char* text) {
    if (text == nullptr) return "NULL";
    return "\"" + cp932ToDisplay(text) + "\"";
}

// Registered objects and named Win32 handles print by name. Other values below 0x10000 print in
// decimal, for example 42 as "42", and larger ones in hex.
std::string handle(const void* pointer) {
    if (pointer == nullptr) return "NULL";
    State& s = state();
    if (Counted* object = find(pointer)) return object->name();
    auto named = s.handleNames.find(pointer);
    if (named != s.handleNames.end()) return named->second;
    const auto value = reinterpret_cast<std::uintptr_t>(pointer);
    if (value < 0x10000) return decimal(static_cast<long long>(value));
    return hex(value);
}

std::string memory(const void* pointer) {
    if (pointer == nullptr) return "NULL";
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    const auto& names = state().memoryNames;
    // Searches newest first, so the latest range covering the address names it. For example, range
    // "v" at 0x1000 spanning 96 bytes with 32-byte elements: 0x1040 gives "v[2]" and 0x1044 gives
    // "v+68".
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (address < it->begin || address >= it->begin + it->bytes) continue;
        const std::size_t offset = address - it->begin;
        if (it->elementBytes != 0 && offset % it->elementBytes == 0) {
            return it->name + "[" + std::to_string(offset / it->elementBytes) + "]";
        }
        if (offset == 0) return it->name;
        return it->name + "+" + std::to_string(offset);
    }
    return hex(address);
}

std::string flags(std::uint64_t value, const std::vector<std::pair<std::uint64_t, const char*>>& names,
                  const char* zeroName) {
    if (value == 0) return zeroName;
    std::string out;
    std::uint64_t rest = value;
    for (const auto& [bit, name] : names) {
        // A name is used only when all of its bits are present and still unclaimed. For example,
        // with A=1 and B=4, the value 7 gives "A|B|0x2". Zero masks are skipped.
        if (bit != 0 && (rest & bit) == bit) {
            if (!out.empty()) out += "|";
            out += name;
            rest &= ~bit;
        }
    }
    if (rest != 0) {
        if (!out.empty()) out += "|";
        out += hex(rest);
    }
    return out;
}

// The first exact match wins. Unknown values print in decimal.
std::string enumName(std::uint64_t value, const std::vector<std::pair<std::uint64_t, const char*>>& names) {
    for (const auto& [known, name] : names) {
        if (known == value) return name;
    }
    return decimal(static_cast<long long>(value));
}

std::string messageName(UINT message) {
    static const std::vector<std::pair<std::uint64_t, const char*>> names = {
        {WM_NULL, "WM_NULL"},
        {0x0001, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_SIZE, "WM_SIZE"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {0x0112, "WM_SYSCOMMAND"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    };
    for (const auto& [known, name] : names) {
        if (known == message) return name;
    }
    // Unlisted messages print in hex.
    return hex(message);
}

// Only the presence of an out pointer is logged, never its address.
std::string outPointer(const void* pointer) { return pointer == nullptr ? "NULL" : "out"; }

}  // namespace rec::detail
