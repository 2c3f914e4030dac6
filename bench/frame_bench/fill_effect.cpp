/*
 * Builds a copy of an effect file in which one pass's fragment stage is replaced by a constant
 * colour, and loads that copy on a device. deriveFillEffect parses the source to confirm the pass
 * exists and rewrites the text line by line with replaceFragment. It then parses the result and
 * compares it with the original, so that only that one fragment stage may differ. createFillEffect
 * reads the source file and derives the text. It writes the text to a temporary directory, because
 * the loader takes only files, loads it, and then removes the file and directory whatever the
 * outcome.
 */
#include "bench/frame_bench/fill_effect.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/effect/effect_file.h"

namespace {

// Full strength would saturate where sprites pile up; the value is irrelevant
// to the cost, which is the same for every colour.
constexpr const char* kConstantFragmentBody =
    "layout(location = 0) out vec4 outColor;\n"
    "void main() {\n"
    "    outColor = vec4(0.25, 0.2, 0.1, 0.5);\n"
    "}\n";

// A directive line: its first non-blank character is '@'. word is the
// directive ("@pass"), argument the rest with surrounding blanks removed.
bool directiveOf(const std::string& line, std::string& word, std::string& argument) {
    constexpr const char* kBlanks = " \t\r";
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string::npos || line[start] != '@') {
        return false;
    }
    const std::size_t end = line.find_first_of(kBlanks, start);
    word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    argument.clear();
    // With no blank after the word there is no argument. Otherwise the argument runs from the
    // first non-blank after the word to the last non-blank of the line, so "  @pass 1 \r" gives
    // the word "@pass" and the argument "1".
    const std::size_t first = end == std::string::npos ? std::string::npos : line.find_first_not_of(kBlanks, end);
    if (first != std::string::npos) {
        argument = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
    }
    return true;
}

// The source line by line, with the wanted fragment block's lines replaced.
std::string replaceFragment(const std::string& source, const std::string& technique, unsigned pass) {
    std::string derived;
    std::string currentTechnique;
    std::string currentPass;
    bool skipping = false;  // inside the replaced block
    std::istringstream lines(source);
    std::string line;
    std::string word;
    std::string argument;
    while (std::getline(lines, line)) {
        const bool directive = directiveOf(line, word, argument);
        if (directive) {
            // Any directive ends a skipped block, so the replaced block runs from its @fragment
            // line up to the next directive of any kind.
            skipping = false;
            if (word == "@technique") {
                currentTechnique = argument;
                // A new technique clears the current pass, so a pass only matches within the
                // technique it follows.
                currentPass.clear();
            } else if (word == "@pass") {
                currentPass = argument;
            } else if (word == "@fragment" && currentTechnique == technique && currentPass == std::to_string(pass)) {
                // The pass is matched by its text against the decimal number: pass 2 matches the
                // line "@pass 2". The @fragment line itself is kept and the constant body follows
                // it, while the old body lines are dropped.
                derived += line + "\n" + kConstantFragmentBody;
                skipping = true;
                continue;
            }
        }
        if (!skipping) {
            derived += line + "\n";
        }
    }
    return derived;
}

bool sameStates(const platformeffect::Pass& a, const platformeffect::Pass& b) {
    // The states are equal only when they match in the same order; the same set in a different
    // order counts as different.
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

bool sameStage(const platformeffect::Source& a, const platformeffect::Source& b) {
    return a.present == b.present && a.text == b.text;
}

// Where the two effects differ, or empty when they differ in the wanted
// fragment stage alone.
std::string differenceBeyondTheFragment(const platformeffect::Effect& original, const platformeffect::Effect& derived,
                                        const std::string& technique, unsigned pass) {
    // Parameters are compared by count alone, and the shared code by its presence and text.
    if (original.parameters.size() != derived.parameters.size() || !sameStage(original.common, derived.common) ||
        original.techniques.size() != derived.techniques.size()) {
        return "the parameters, shared code or techniques";
    }
    for (std::size_t t = 0; t < original.techniques.size(); ++t) {
        const platformeffect::Technique& before = original.techniques[t];
        const platformeffect::Technique& after = derived.techniques[t];
        if (before.name != after.name || before.passes.size() != after.passes.size()) {
            return "technique " + before.name;
        }
        for (std::size_t p = 0; p < before.passes.size(); ++p) {
            const std::string where = "pass " + std::to_string(p) + " of technique " + before.name;
            if (!sameStates(before.passes[p], after.passes[p])) {
                return "the states of " + where;
            }
            for (int kind = 0; kind < platformeffect::kStageKinds; ++kind) {
                // Every stage of every pass must be unchanged except the fragment stage of the
                // wanted pass in the wanted technique. The first differing part found is named in
                // the result.
                const bool wanted = before.name == technique && p == pass &&
                                    kind == static_cast<int>(platformeffect::StageKind::Fragment);
                if (!wanted && !sameStage(before.passes[p].stages[kind], after.passes[p].stages[kind])) {
                    return std::string("the ") +
                           platformeffect::stageName(static_cast<platformeffect::StageKind>(kind)) + " stage of " +
                           where;
                }
            }
        }
    }
    return "";
}

bool hasPass(const platformeffect::Effect& effect, const std::string& technique, unsigned pass) {
    for (const platformeffect::Technique& candidate : effect.techniques) {
        // The pass exists if some technique of that name has more than `pass` passes; passes count
        // from 0.
        if (candidate.name == technique && pass < candidate.passes.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool deriveFillEffect(const std::string& source, const std::string& technique, unsigned pass, std::string& derived,
                      std::string& error) {
    platformeffect::Effect original;
    platformeffect::Error parseError;
    if (!platformeffect::parse(source, original, parseError)) {
        // The error gives the parser's line number and message.
        error = "line " + std::to_string(parseError.line) + ": " + parseError.message;
        return false;
    }
    // This check comes before the rewrite. Without it, a missing pass would give an unchanged copy
    // that passes every later check.
    if (!hasPass(original, technique, pass)) {
        error = "no pass " + std::to_string(pass) + " in technique " + technique;
        return false;
    }
    derived = replaceFragment(source, technique, pass);

    // The derived effect must keep everything but that one stage exactly.
    platformeffect::Effect check;
    // The rewritten text is parsed again, so a replacement that breaks the file's structure is
    // reported here.
    if (!platformeffect::parse(derived, check, parseError)) {
        error =
            "the derived effect does not parse (line " + std::to_string(parseError.line) + "): " + parseError.message;
        return false;
    }
    const std::string difference = differenceBeyondTheFragment(original, check, technique, pass);
    if (!difference.empty()) {
        error = "the derived effect changed " + difference;
        return false;
    }
    return true;
}

ID3DXEffect* createFillEffect(IDirect3DDevice9* device, const std::string& sourcePath, const std::string& technique,
                              unsigned pass, std::string& error) {
    std::string source;
    if (!platformeffect::readFile(sourcePath.c_str(), source, error)) {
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
        // written is true only if every byte went out and the close succeeded. fclose runs even
        // after a short write, so the handle is closed either way.
        written = std::fclose(file) == 0 && written;
    }
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* messages = nullptr;
    HRESULT result = E_FAIL;
    if (written) {
        result = D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, &messages);
    }
    // The file and directory are removed before any result is examined, so every path after
    // mkdtemp clears them; if fopen failed, the remove simply finds no file.
    std::remove(path.c_str());
    rmdir(directory);

    if (!written) {
        error = "cannot write the fill-limit effect to " + path;
        return nullptr;
    }
    if (result != D3D_OK) {
        error = "the fill-limit effect does not load";
        if (messages != nullptr) {
            // The loader's messages are added to the error text as they come.
            error += ": " + std::string(static_cast<const char*>(messages->GetBufferPointer()));
        }
    }
    // The message buffer is released on every path, whether the load succeeded or not.
    if (messages != nullptr) {
        messages->Release();
    }
    // A failed load returns null, even if the loader set effect.
    return result == D3D_OK ? effect : nullptr;
}
