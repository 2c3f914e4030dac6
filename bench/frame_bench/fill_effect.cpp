#include "bench/frame_bench/fill_effect.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/sdl_gl/effect_file.h"

namespace {

// Full strength would saturate where sprites pile up; the value is irrelevant
// to the cost, which is the same for every colour.
constexpr const char* kConstantFragment =
    "@fragment\n"
    "layout(location = 0) out vec4 outColor;\n"
    "void main() {\n"
    "    outColor = vec4(0.25, 0.2, 0.1, 0.5);\n"
    "}\n";

// A directive line: its first non-blank character is '@'. word is the
// directive ("@pass"), argument the rest with surrounding blanks removed.
bool directiveOf(const std::string& line, std::string& word, std::string& argument) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] != '@') {
        return false;
    }
    std::size_t end = line.find_first_of(" \t\r", start);
    word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    argument.clear();
    if (end != std::string::npos) {
        const std::size_t first = line.find_first_not_of(" \t\r", end);
        const std::size_t last = line.find_last_not_of(" \t\r");
        if (first != std::string::npos) {
            argument = line.substr(first, last - first + 1);
        }
    }
    return true;
}

const effectfile::Pass* findPass(const effectfile::Effect& effect, const std::string& technique, unsigned pass) {
    for (const effectfile::Technique& candidate : effect.techniques) {
        if (candidate.name == technique && pass < candidate.passes.size()) {
            return &candidate.passes[pass];
        }
    }
    return nullptr;
}

bool sameStates(const effectfile::Pass& a, const effectfile::Pass& b) {
    if (a.states.size() != b.states.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.states.size(); ++i) {
        if (a.states[i].state != b.states[i].state || a.states[i].value != b.states[i].value) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool deriveFillEffect(const std::string& source, const std::string& technique, unsigned pass, std::string& derived,
                      std::string& error) {
    effectfile::Effect original;
    effectfile::Error parseError;
    if (!effectfile::parse(source, original, parseError)) {
        error = "line " + std::to_string(parseError.line) + ": " + parseError.message;
        return false;
    }
    const effectfile::Pass* wanted = findPass(original, technique, pass);
    if (wanted == nullptr) {
        error = "no pass " + std::to_string(pass) + " in technique " + technique;
        return false;
    }

    // Line by line: the header as it stands; of the wanted pass its states
    // and every block but the fragment stage.
    std::string header;
    std::string passLines;
    bool inHeader = true;
    bool inTechnique = false;
    bool inPass = false;
    bool keeping = false;
    std::istringstream lines(source);
    std::string line;
    std::string word;
    std::string argument;
    while (std::getline(lines, line)) {
        const bool directive = directiveOf(line, word, argument);
        if (directive && word == "@end") {
            break;
        }
        if (directive && word == "@technique") {
            inHeader = false;
            inTechnique = argument == technique;
            inPass = false;
            continue;
        }
        if (inHeader) {
            header += line + "\n";
            continue;
        }
        if (directive && word == "@pass") {
            inPass = inTechnique && argument == std::to_string(pass);
            keeping = false;
            continue;
        }
        if (!inPass) {
            continue;
        }
        if (directive && (word == "@vertex" || word == "@geometry")) {
            keeping = true;
        } else if (directive && word == "@fragment") {
            keeping = false;
            continue;
        } else if (directive && word == "@state") {
            passLines += line + "\n";
            continue;
        }
        if (keeping) {
            passLines += line + "\n";
        }
    }
    derived = header + "@technique " + technique + "\n@pass 0\n" + passLines + kConstantFragment + "@end\n";

    // The derived pass must keep the original's stages and states exactly.
    effectfile::Effect check;
    if (!effectfile::parse(derived, check, parseError)) {
        error =
            "the derived effect does not parse (line " + std::to_string(parseError.line) + "): " + parseError.message;
        return false;
    }
    const effectfile::Pass* copy = findPass(check, technique, 0);
    if (copy == nullptr || check.techniques.size() != 1 || check.techniques[0].passes.size() != 1 ||
        !sameStates(*copy, *wanted)) {
        error = "the derived effect lost the pass's states";
        return false;
    }
    for (effectfile::StageKind kind : {effectfile::StageKind::Vertex, effectfile::StageKind::Geometry}) {
        const effectfile::Source& before = wanted->stage(kind);
        const effectfile::Source& after = copy->stage(kind);
        if (before.present != after.present || before.text != after.text) {
            error = std::string("the derived effect changed the ") + effectfile::stageName(kind) + " stage";
            return false;
        }
    }
    return true;
}

ID3DXEffect* createFillEffect(IDirect3DDevice9* device, const std::string& sourcePath, const std::string& technique,
                              unsigned pass, std::string& error) {
    std::string source;
    if (!effectfile::readFile(sourcePath.c_str(), source, error)) {
        return nullptr;
    }
    std::string derived;
    if (!deriveFillEffect(source, technique, pass, derived, error)) {
        return nullptr;
    }

    // The loader reads effects from files only: the derived text goes to a
    // private temporary directory, which is gone again once it is loaded.
    char directory[] = "/tmp/vandreth-frame-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        error = "cannot make a temporary directory for the fill-limit effect";
        return nullptr;
    }
    const std::string path = std::string(directory) + "/fill_limit.bin";
    bool written = false;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        written = std::fwrite(derived.data(), 1, derived.size(), file) == derived.size();
        written = std::fclose(file) == 0 && written;
    }
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* messages = nullptr;
    HRESULT result = E_FAIL;
    if (written) {
        result = D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, &messages);
    }
    std::remove(path.c_str());
    rmdir(directory);

    if (!written) {
        error = "cannot write the fill-limit effect to " + path;
        return nullptr;
    }
    if (result != D3D_OK) {
        error = "the fill-limit effect does not load";
        if (messages != nullptr) {
            error += ": " + std::string(static_cast<const char*>(messages->GetBufferPointer()));
        }
    }
    if (messages != nullptr) {
        messages->Release();
    }
    return result == D3D_OK ? effect : nullptr;
}
