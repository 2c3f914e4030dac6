// Where a tool's effect comes from. The system loads "shader.bin" from the
// current directory; a tool lets its user name the effect instead, as a
// directory holding shader.bin or as an effect file of any name, and checks
// it before any window is made, so that a fault names the file the user gave.
#pragma once

#include <filesystem>
#include <string>

class EffectLocation {
public:
    EffectLocation() = default;
    // Removes the temporary directory of a linked effect, if one was made.
    ~EffectLocation();
    EffectLocation(const EffectLocation&) = delete;
    EffectLocation& operator=(const EffectLocation&) = delete;

    // Makes `given` the effect the system will load: a directory holding
    // shader.bin becomes the current directory; a file of another name is
    // linked as shader.bin from a temporary directory, which becomes the
    // current directory. Empty: shader.bin in the current directory. False,
    // with a message, when there is no such file or it cannot be used.
    bool use(const std::string& given, std::string& error);

    // Reads and parses the effect as the loader will. False with
    // "FILE:LINE: message" (FILE as the user named it, LINE when the fault
    // has one) when it cannot be read or does not parse. The GLSL compiler's
    // verdict comes only when the application starts.
    bool check(std::string& error) const;

    // The effect file as the user named it, made absolute.
    const std::filesystem::path& file() const { return file_; }
    // True when the effect is reached through a link named shader.bin, so
    // that the loader's own messages call it shader.bin.
    bool linked() const { return !temporary_.empty(); }

private:
    bool linkFromTemporary(std::string& error);

    std::filesystem::path file_;
    std::filesystem::path temporary_;
};
