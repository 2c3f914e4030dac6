// libFuzzer target for the effect file: the bounded reader and the parser
// with its GLSL gate, with the properties every verdict must have.
//
// Accepted files are checked for the shape the loader relies on, the line
// numbers are checked against the directives they point at, and the parsed
// effect is written back out and parsed again to the same effect. Rejected
// files must leave nothing behind and name a line that exists.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/d3d9_api.h"
#include "platform/effect/effect_file.h"

namespace {

using namespace platformeffect;

// The process aborts on a failed property, which libFuzzer treats as a crash, and the input that
// caused it is kept.
[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "effect_file_fuzz: %s\n", what);
    std::abort();
}

// Every property check goes through here, so a failure names itself on stderr before the abort.
void require(bool condition, const char* what) {
    if (!condition) {
        fault(what);
    }
}

// The file's lines as the parser numbers them: split at '\n', from 1.
class Lines {
public:
    // Empty text gives one empty line, and text ending in '\n' gives a final empty line, so
    // count() is at least 1. The views point into the caller's text, which must outlive this
    // object.
    explicit Lines(std::string_view text) {
        std::size_t start = 0;
        while (true) {
            std::size_t newline = text.find('\n', start);
            if (newline == std::string_view::npos) {
                lines_.push_back(text.substr(start));
                break;
            }
            lines_.push_back(text.substr(start, newline - start));
            start = newline + 1;
        }
    }

    int count() const { return static_cast<int>(lines_.size()); }

    // Whether line number (from 1) holds the directive word, after blanks.
    bool isDirective(int number, std::string_view word) const {
        // Numbers outside 1 to count(), including 0, are never directives, so any check using such
        // a number fails.
        if (number < 1 || number > count()) {
            return false;
        }
        std::string_view line = lines_[static_cast<std::size_t>(number - 1)];
        std::size_t first = line.find_first_not_of(" \t\r\f\v");
        // A blank line, or one whose first non-blank character is not '@', holds no directive.
        if (first == std::string_view::npos || line[first] != '@') {
            return false;
        }
        line.remove_prefix(first + 1);
        // Blanks between '@' and the word are skipped as well; min keeps remove_prefix in range
        // when only blanks follow the '@'.
        line.remove_prefix(std::min(line.find_first_not_of(" \t\r\f\v"), line.size()));
        // Only the word's own length is compared, so whatever follows the word on the line is not
        // looked at.
        return line.substr(0, word.size()) == word;
    }

private:
    std::vector<std::string_view> lines_;
};

// Render state names and values by their Direct3D numbers, as effect_file.h
// lists them, for writing a parsed effect back out.
struct Spelling {
    unsigned number;
    const char* name;
};

// This is a linear search, and a number missing from the table aborts the run, because the
// rewritten file could not name it.
const char* spell(const std::vector<Spelling>& table, unsigned number) {
    for (const Spelling& s : table) {
        if (s.number == number) {
            return s.name;
        }
    }
    fault("a render state or value with no name");
}

// Only these eight render states can be written back; any other state in a parsed effect reaches
// spell's fault.
const std::vector<Spelling> kStates = {
    {D3DRS_ZENABLE, "ZENABLE"},   {D3DRS_ZWRITEENABLE, "ZWRITEENABLE"},
    {D3DRS_SRCBLEND, "SRCBLEND"}, {D3DRS_DESTBLEND, "DESTBLEND"},
    {D3DRS_CULLMODE, "CULLMODE"}, {D3DRS_ZFUNC, "ZFUNC"},
    {D3DRS_BLENDOP, "BLENDOP"},   {D3DRS_ALPHABLENDENABLE, "ALPHABLENDENABLE"},
};
const std::vector<Spelling> kBooleans = {{FALSE, "FALSE"}, {TRUE, "TRUE"}};
const std::vector<Spelling> kComparisons = {{D3DCMP_NEVER, "NEVER"},
                                            {D3DCMP_LESS, "LESS"},
                                            {D3DCMP_EQUAL, "EQUAL"},
                                            {D3DCMP_LESSEQUAL, "LESSEQUAL"},
                                            {D3DCMP_GREATER, "GREATER"},
                                            {D3DCMP_NOTEQUAL, "NOTEQUAL"},
                                            {D3DCMP_GREATEREQUAL, "GREATEREQUAL"},
                                            {D3DCMP_ALWAYS, "ALWAYS"}};
const std::vector<Spelling> kBlendFactors = {
    {D3DBLEND_ZERO, "ZERO"},           {D3DBLEND_ONE, "ONE"},
    {D3DBLEND_SRCCOLOR, "SRCCOLOR"},   {D3DBLEND_INVSRCCOLOR, "INVSRCCOLOR"},
    {D3DBLEND_SRCALPHA, "SRCALPHA"},   {D3DBLEND_INVSRCALPHA, "INVSRCALPHA"},
    {D3DBLEND_DESTALPHA, "DESTALPHA"}, {D3DBLEND_INVDESTALPHA, "INVDESTALPHA"},
    {D3DBLEND_DESTCOLOR, "DESTCOLOR"}, {D3DBLEND_INVDESTCOLOR, "INVDESTCOLOR"}};
const std::vector<Spelling> kBlendOperations = {{D3DBLENDOP_ADD, "ADD"},
                                                {D3DBLENDOP_SUBTRACT, "SUBTRACT"},
                                                {D3DBLENDOP_REVSUBTRACT, "REVSUBTRACT"},
                                                {D3DBLENDOP_MIN, "MIN"},
                                                {D3DBLENDOP_MAX, "MAX"}};
const std::vector<Spelling> kCullModes = {{D3DCULL_NONE, "NONE"}, {D3DCULL_CW, "CW"}, {D3DCULL_CCW, "CCW"}};

// Picks the value table by state, so each value is spelled in its own state's vocabulary; for
// example, ZFUNC with D3DCMP_LESS is written as LESS, while the same number under SRCBLEND is
// looked up among the blend factors.
const std::vector<Spelling>& valuesOf(unsigned state) {
    switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHABLENDENABLE:
        return kBooleans;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        return kBlendFactors;
    case D3DRS_CULLMODE:
        return kCullModes;
    case D3DRS_ZFUNC:
        return kComparisons;
    case D3DRS_BLENDOP:
        return kBlendOperations;
    default:
        fault("a render state the format does not name");
    }
}

// A block's lines each end in CRLF: the parser drops one '\r' before the
// '\n', so a stored line that itself ends in '\r' survives the trip.
void writeBlock(std::string& out, const char* directive, const Source& source) {
    out += directive;
    out += '\n';
    std::size_t start = 0;
    // Copies the text line by line; a final line without '\n' makes the require abort instead of
    // being dropped.
    while (start < source.text.size()) {
        std::size_t newline = source.text.find('\n', start);
        require(newline != std::string::npos, "a block's text does not end in a newline");
        out.append(source.text, start, newline - start);
        out += "\r\n";
        start = newline + 1;
    }
}

std::string write(const Effect& effect) {
    // Writes the directives in the order the effect stores them: the version, the parameters, the
    // common block, then each technique with its passes, states and stages, and finally @end.
    std::string out = "@effect 1\n";
    for (const Parameter& parameter : effect.parameters) {
        out += std::string("@parameter ") + glslTypeName(parameter.type) + " " + parameter.name + "\n";
    }
    if (effect.common.present) {
        writeBlock(out, "@common", effect.common);
    }
    for (const Technique& technique : effect.techniques) {
        out += "@technique " + technique.name + "\n";
        for (std::size_t p = 0; p < technique.passes.size(); ++p) {
            const Pass& pass = technique.passes[p];
            // Passes are numbered by their index in the technique; sameEffect compares passes by
            // position only.
            out += "@pass " + std::to_string(p) + "\n";
            for (const StateSetting& state : pass.states) {
                out += std::string("@state ") + spell(kStates, state.state) + " " +
                       spell(valuesOf(state.state), state.value) + "\n";
            }
            // Stages are written in vertex, geometry, fragment order, and only the ones that are
            // present.
            for (StageKind kind : {StageKind::Vertex, StageKind::Geometry, StageKind::Fragment}) {
                if (pass.stage(kind).present) {
                    writeBlock(out, (std::string("@") + stageName(kind)).c_str(), pass.stage(kind));
                }
            }
        }
    }
    out += "@end\n";
    return out;
}

// Only presence and text are compared, because line numbers change when the effect is written back
// out with a different layout.
bool sameSource(const Source& a, const Source& b) { return a.present == b.present && a.text == b.text; }

// Compares the two effects field by field and in order, leaving out every line number for the same
// reason as sameSource.
bool sameEffect(const Effect& a, const Effect& b) {
    if (a.parameters.size() != b.parameters.size() || a.techniques.size() != b.techniques.size() ||
        !sameSource(a.common, b.common)) {
        return false;
    }
    for (std::size_t i = 0; i < a.parameters.size(); ++i) {
        if (a.parameters[i].name != b.parameters[i].name || a.parameters[i].type != b.parameters[i].type) {
            return false;
        }
    }
    for (std::size_t t = 0; t < a.techniques.size(); ++t) {
        const Technique& x = a.techniques[t];
        const Technique& y = b.techniques[t];
        if (x.name != y.name || x.passes.size() != y.passes.size()) {
            return false;
        }
        for (std::size_t p = 0; p < x.passes.size(); ++p) {
            if (x.passes[p].states.size() != y.passes[p].states.size()) {
                return false;
            }
            for (std::size_t s = 0; s < x.passes[p].states.size(); ++s) {
                if (x.passes[p].states[s].state != y.passes[p].states[s].state ||
                    x.passes[p].states[s].value != y.passes[p].states[s].value) {
                    return false;
                }
            }
            for (int k = 0; k < kStageKinds; ++k) {
                if (!sameSource(x.passes[p].stages[k], y.passes[p].stages[k])) {
                    return false;
                }
            }
        }
    }
    return true;
}

// A rejected parse must clear everything it fills, including the stale parameter the entry point
// plants before parsing.
bool isEmpty(const Effect& effect) {
    return effect.parameters.empty() && effect.techniques.empty() && !effect.common.present &&
           effect.common.text.empty();
}

void checkSource(const Source& source, const Lines& lines, std::string_view directive) {
    if (!source.present) {
        require(source.text.empty(), "an absent block has text");
        return;
    }
    require(lines.isDirective(source.firstLine - 1, directive), "a block's first line is not after its directive");
}

// Checks what the loader relies on: at least one technique; every technique with 1 to
// kMaxPassesPerTechnique passes; every pass with both vertex and fragment stages; non-empty names;
// and each recorded line sitting on the directive it came from.
void checkAccepted(const Effect& effect, const Lines& lines) {
    require(!effect.techniques.empty(), "accepted without a technique");
    for (const Parameter& parameter : effect.parameters) {
        require(!parameter.name.empty(), "a parameter without a name");
        require(lines.isDirective(parameter.line, "parameter"), "a parameter's line is not its directive");
    }
    checkSource(effect.common, lines, "common");
    for (const Technique& technique : effect.techniques) {
        require(!technique.name.empty(), "a technique without a name");
        require(lines.isDirective(technique.line, "technique"), "a technique's line is not its directive");
        require(!technique.passes.empty() && technique.passes.size() <= kMaxPassesPerTechnique,
                "a technique's pass count");
        for (const Pass& pass : technique.passes) {
            require(lines.isDirective(pass.line, "pass"), "a pass's line is not its directive");
            require(pass.stage(StageKind::Vertex).present && pass.stage(StageKind::Fragment).present,
                    "a pass without its vertex or fragment stage");
            for (int k = 0; k < kStageKinds; ++k) {
                checkSource(pass.stages[k], lines, stageName(static_cast<StageKind>(k)));
            }
            for (const StateSetting& state : pass.states) {
                require(lines.isDirective(state.line, "state"), "a state's line is not its directive");
            }
        }
    }
}

// Feeds the bytes through the reader the loader uses, from an in-memory file.
void checkReader(const std::string& bytes) {
    // memfd_create gives an anonymous file with no path on disk; /proc/self/fd then lets readFile
    // open it by path like any other file.
    int fd = memfd_create("effect", 0);
    if (fd < 0) {
        fault("memfd_create failed");
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            fault("write to the in-memory file failed");
        }
        written += static_cast<std::size_t>(n);
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    // contents and notFound start with values the reader must overwrite, so a reader that leaves
    // either one untouched fails the checks below.
    std::string contents = "stale";
    std::string error;
    bool notFound = true;
    bool ok = readFile(path.c_str(), contents, error, &notFound);
    ::close(fd);
    require(!notFound, "an existing file reported missing");
    // Files up to kMaxFileSize must come back byte for byte; larger ones must fail with a message
    // and empty contents.
    if (bytes.size() <= kMaxFileSize) {
        require(ok && contents == bytes, "the reader changed the file's bytes");
    } else {
        require(!ok && contents.empty() && !error.empty(), "an oversized file was read");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The reader fills a 1 MiB buffer per call: checking it on one size in 32
    // keeps the parser's checks fast, and the choice repeats with the input.
    if (size % 32 == 0) {
        checkReader(bytes);
    }

    const Lines lines(bytes);
    Effect effect;
    Error error;
    // Whatever the caller's objects held before is replaced.
    effect.parameters.push_back({"stale", ParameterType::Vector4, 1});
    // The error starts on a non-zero line with a stale message, so parse must clear it on success
    // and write its own message on failure.
    error = {99, "stale"};
    if (!parse(bytes, effect, error)) {
        require(isEmpty(effect), "a rejected file left a partial effect");
        require(!error.message.empty() && error.message != "stale", "a rejection without a message");
        require(error.line >= 0 && error.line <= lines.count(), "a rejection names a line that does not exist");
        return 0;
    }
    require(error.line == 0 && error.message.empty(), "an accepted file carries an error");
    checkAccepted(effect, lines);

    // Round trip: the accepted effect, written back out, must parse to an equal effect, which runs
    // write, spell and valuesOf on every accepted state.
    const std::string rewritten = write(effect);
    Effect again;
    Error againError;
    if (!parse(rewritten, again, againError)) {
        // The second parse's error is printed before the abort, so the crash log shows which line
        // of the rewritten file was rejected.
        std::fprintf(stderr, "%d: %s\n", againError.line, againError.message.c_str());
        fault("an accepted effect, written back out, is rejected");
    }
    require(sameEffect(effect, again), "an accepted effect, written back out, parses differently");
    return 0;
}
