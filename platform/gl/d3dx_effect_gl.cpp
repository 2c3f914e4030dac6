// The D3DX effect on GLSL: an effect file (effect_file.h) becomes one linked
// program per pass; parameters are kept on the CPU and uploaded when a pass
// begins.
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/api/d3dx9_api.h"
#include "platform/common/cp932_text.h"
#include "platform/common/large_stack_thread.h"
#include "platform/common/ref_counted.h"
#include "platform/effect/character_classes.h"
#include "platform/effect/compile_log_places.h"
#include "platform/effect/effect_file.h"
#include "platform/effect/effect_stage_source.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_built_ins.h"
#include "platform/gl/gl_check.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_flavour.h"

namespace glplatform {

namespace {

// File not found, as Win32 reports it through an HRESULT.
constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002u);
// The data is not a valid effect.
constexpr HRESULT kInvalidData = static_cast<HRESULT>(0x88760B59u);
constexpr std::size_t kMaxDefines = 256;

// The driver's compiler recurses as deep as an expression nests. A stage the
// parser accepts weighs at most platformeffect::kMaxStageWeight (8 192), so it
// nests at most about 4 100 levels (two tokens a level); the deepest frame
// measured is 1.35 KB a level (statements that the optimiser grafts into one
// tree), about 5.5 MB in all: close to the main thread's 8 MB. Compiling on a
// thread with 64 MiB leaves more than ten times that; only the pages it
// touches take memory.
constexpr std::size_t kCompilerStackBytes = std::size_t{64} << 20;
// The most names a missing-name note is given for, so that a caller asking
// for ever new names cannot grow the effect without bound.
constexpr std::size_t kMaxNotedNames = 64;

class GlTextBuffer final : public platformcommon::RefCounted<GlTextBuffer, ID3DXBuffer> {
    friend class platformcommon::RefCounted<GlTextBuffer, ID3DXBuffer>;

public:
    explicit GlTextBuffer(const std::string& text) : bytes_(text.begin(), text.end()) { bytes_.push_back('\0'); }

    void* GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

private:
    ~GlTextBuffer() = default;
    std::vector<char> bytes_;
};

struct ParameterSlot {
    std::string name;
    platformeffect::ParameterType type;
    float values[16] = {};
    GlTexture* texture = nullptr;  // one public reference while set
    GLint unit = -1;               // texture unit of a sampler
    GLint pyramidUnit = -1;        // texture unit of its min/max pyramid
};

struct PassData : GlPassProgram {
    std::vector<GLint> locations;         // per parameter slot; -1 when the pass does not use it
    std::vector<GLint> pyramidLocations;  // per parameter slot: its vd_MinMax_ sampler, or -1
    std::vector<platformeffect::StateSetting> states;
};

struct TechniqueData {
    std::string name;
    std::vector<PassData> passes;
};

bool isIdentifier(const char* text) {
    if (text == nullptr || !platformeffect::isIdentifierStart(*text)) {
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        if (!platformeffect::isWordChar(*c)) {
            return false;
        }
    }
    return true;
}

std::string infoLogOfShader(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        glGetShaderInfoLog(shader, length, nullptr, &log[0]);
        log.resize(std::strlen(log.c_str()));
    }
    return log;
}

std::string infoLogOfProgram(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        glGetProgramInfoLog(program, length, nullptr, &log[0]);
        log.resize(std::strlen(log.c_str()));
    }
    return log;
}

GLenum glStage(platformeffect::StageKind kind) {
    switch (kind) {
    case platformeffect::StageKind::Vertex:
        return GL_VERTEX_SHADER;
    case platformeffect::StageKind::Geometry:
        return flavour::geometryShaderType();
    case platformeffect::StageKind::Fragment:
        return GL_FRAGMENT_SHADER;
    }
    return GL_VERTEX_SHADER;
}

// A pass whose vertex stage reads the octagon draws sprites of 8 corners,
// every other 4; uniforms keep their values in the program, so both are set
// once, here.
void setSpriteShape(PassData& pass) {
    const GLint octagon = glGetUniformLocation(pass.program, "vd_Octagon");
    pass.spriteCorners = octagon >= 0 ? SpriteExpansion::kOctagonCorners : SpriteExpansion::kSquareCorners;
    // The device may be drawing with another effect's program meanwhile.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(pass.program);
    if (octagon >= 0) {
        glUniform2fv(octagon, 8, kOctagonCorners);
    }
    const GLint corners = glGetUniformLocation(pass.program, "vd_SpriteCorners");
    if (corners >= 0) {
        glUniform1i(corners, static_cast<GLint>(pass.spriteCorners));
    }
    glUseProgram(static_cast<GLuint>(current));
}

class GlEffect final : public platformcommon::RefCounted<GlEffect, ID3DXEffect> {
    friend class platformcommon::RefCounted<GlEffect, ID3DXEffect>;

public:
    GlEffect(GlDevice& device, std::string file) : device_(device), file_(std::move(file)) { device_.AddRef(); }

    // Builds every pass's program; on failure returns false with a message.
    bool build(const platformeffect::Effect& effect, const std::string& macros, std::string& message);

    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override {
        // Parameters have no members, so a parent never has any.
        if (parent != nullptr || name == nullptr) {
            return nullptr;
        }
        for (const ParameterSlot& slot : parameters_) {
            if (slot.name == name) {
                return slot.name.c_str();
            }
        }
        noteMissing(std::string("has no parameter \"") + name + "\"");
        return nullptr;
    }

    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override {
        ParameterSlot* slot = find(parameter);
        if (slot == nullptr || matrix == nullptr || slot->type != platformeffect::ParameterType::Matrix4) {
            return D3DERR_INVALIDCALL;
        }
        std::memcpy(slot->values, matrix->m, sizeof slot->values);
        return D3D_OK;
    }

    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override {
        ParameterSlot* slot = find(parameter);
        if (slot == nullptr || vector == nullptr || slot->type != platformeffect::ParameterType::Vector4) {
            return D3DERR_INVALIDCALL;
        }
        slot->values[0] = vector->x;
        slot->values[1] = vector->y;
        slot->values[2] = vector->z;
        slot->values[3] = vector->w;
        return D3D_OK;
    }

    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override {
        ParameterSlot* slot = find(parameter);
        if (slot == nullptr || slot->type != platformeffect::ParameterType::Texture2D) {
            return D3DERR_INVALIDCALL;
        }
        // Every texture of this platform is a GlTexture.
        GlTexture* next = static_cast<GlTexture*>(texture);
        if (next != nullptr && next->device() != &device_) {
            return D3DERR_INVALIDCALL;
        }
        if (next != nullptr) {
            next->AddRef();
        }
        if (slot->texture != nullptr) {
            slot->texture->Release();
        }
        slot->texture = next;
        return D3D_OK;
    }

    HRESULT SetTechnique(D3DXHANDLE technique) override {
        if (technique == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        for (std::size_t i = 0; i < techniques_.size(); ++i) {
            if (techniques_[i].name.c_str() == technique || techniques_[i].name == technique) {
                technique_ = i;
                return D3D_OK;
            }
        }
        noteMissing(std::string("has no technique \"") + technique + "\"");
        return D3DERR_INVALIDCALL;
    }

    HRESULT Begin(UINT* passCount, DWORD flags) override {
        if (begun_) {
            return D3DERR_INVALIDCALL;
        }
        begun_ = true;
        // Unless told not to, the states the passes set are given back at End.
        saved_.clear();
        if (!(flags & D3DXFX_DONOTSAVESTATE)) {
            for (const PassData& pass : techniques_[technique_].passes) {
                for (const platformeffect::StateSetting& state : pass.states) {
                    D3DRENDERSTATETYPE type = static_cast<D3DRENDERSTATETYPE>(state.state);
                    saved_.push_back({state.state, device_.renderState(type), 0});
                }
            }
        }
        if (passCount != nullptr) {
            *passCount = static_cast<UINT>(techniques_[technique_].passes.size());
        }
        return D3D_OK;
    }

    HRESULT BeginPass(UINT pass) override {
        std::vector<PassData>& passes = techniques_[technique_].passes;
        if (begun_ && pass >= passes.size()) {
            noteMissing("has no pass " + std::to_string(pass) + " in technique " + techniques_[technique_].name);
        }
        if (!begun_ || activePass_ >= 0 || pass >= passes.size()) {
            return D3DERR_INVALIDCALL;
        }
        PassData& data = passes[pass];
        // The pass's own states override what the caller set; like the
        // caller's, they are not restored afterwards.
        for (const platformeffect::StateSetting& state : data.states) {
            device_.SetRenderState(static_cast<D3DRENDERSTATETYPE>(state.state), state.value);
        }
        device_.usePassProgram(&data);
        // Building a pyramid uses texture units of its own: first every
        // pyramid, then every binding.
        std::vector<GLuint> pyramids = currentPyramids(data);
        upload(data, pyramids);
        // An effect may skip work by what a pyramid shows only when every
        // pyramid it reads is there.
        bool pyramidsComplete = true;
        for (std::size_t i = 0; i < pyramids.size(); ++i) {
            pyramidsComplete = pyramidsComplete && (data.pyramidLocations[i] < 0 || pyramids[i] != 0);
        }
        device_.setPyramidsComplete(pyramidsComplete);
        activePass_ = static_cast<int>(pass);
        checkGlErrors("BeginPass");
        return D3D_OK;
    }

    HRESULT EndPass() override {
        // The pass's program stays on the device, as shaders stay set on a
        // Direct3D device after a pass.
        if (activePass_ < 0) {
            return D3DERR_INVALIDCALL;
        }
        activePass_ = -1;
        return D3D_OK;
    }

    HRESULT End() override {
        if (!begun_) {
            return D3DERR_INVALIDCALL;
        }
        begun_ = false;
        activePass_ = -1;
        for (auto state = saved_.rbegin(); state != saved_.rend(); ++state) {
            device_.SetRenderState(static_cast<D3DRENDERSTATETYPE>(state->state), state->value);
        }
        saved_.clear();
        return D3D_OK;
    }

private:
    ~GlEffect() {
        device_.makeCurrent();
        for (TechniqueData& technique : techniques_) {
            for (PassData& pass : technique.passes) {
                device_.forgetPassProgram(&pass);
                glDeleteProgram(pass.program);
            }
        }
        for (ParameterSlot& slot : parameters_) {
            if (slot.texture != nullptr) {
                slot.texture->Release();
            }
        }
        device_.Release();
    }

    // A handle is one this effect gave out, or a parameter's name.
    ParameterSlot* find(D3DXHANDLE handle) {
        if (handle == nullptr) {
            return nullptr;
        }
        for (ParameterSlot& slot : parameters_) {
            if (slot.name.c_str() == handle) {
                return &slot;
            }
        }
        for (ParameterSlot& slot : parameters_) {
            if (slot.name == handle) {
                return &slot;
            }
        }
        return nullptr;
    }

    // A texture that is also a render target right now is not sampled:
    // reading it would be a feedback loop.
    bool sampleable(const ParameterSlot& slot) const {
        if (slot.texture == nullptr) {
            return false;
        }
        for (DWORD target = 1; target < GlDevice::kMaxRenderTargets; ++target) {
            if (device_.renderTarget(target) == slot.texture) {
                return false;
            }
        }
        return true;
    }

    // The pyramid of each texture parameter the pass reads one of; 0 elsewhere.
    std::vector<GLuint> currentPyramids(const PassData& pass) {
        std::vector<GLuint> pyramids(parameters_.size(), 0);
        for (std::size_t i = 0; i < parameters_.size(); ++i) {
            if (pass.pyramidLocations[i] >= 0 && sampleable(parameters_[i])) {
                pyramids[i] = device_.minMaxPyramid(*parameters_[i].texture);
            }
        }
        return pyramids;
    }

    static void bindSampler(GLint location, GLint unit, GLuint texture) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(location, unit);
    }

    void upload(const PassData& pass, const std::vector<GLuint>& pyramids) {
        for (std::size_t i = 0; i < parameters_.size(); ++i) {
            const ParameterSlot& slot = parameters_[i];
            if (pass.pyramidLocations[i] >= 0) {
                bindSampler(pass.pyramidLocations[i], slot.pyramidUnit, pyramids[i]);
            }
            GLint location = pass.locations[i];
            if (location < 0) {
                continue;
            }
            switch (slot.type) {
            case platformeffect::ParameterType::Matrix4:
                // Row-vector matrices go in transposed, so that "p * m" in
                // GLSL is the same product as p × M in Direct3D.
                glUniformMatrix4fv(location, 1, GL_TRUE, slot.values);
                break;
            case platformeffect::ParameterType::Vector4:
                glUniform4fv(location, 1, slot.values);
                break;
            case platformeffect::ParameterType::Texture2D:
                bindSampler(location, slot.unit, sampleable(slot) ? slot.texture->id() : 0);
                break;
            }
        }
        glActiveTexture(GL_TEXTURE0);
    }

    // A name the caller asked for and the effect lacks goes unnoticed by the
    // caller, as in Direct3D; the effect's author learns of it once.
    void noteMissing(const std::string& what) {
        if (noted_.size() >= kMaxNotedNames || !noted_.insert(what).second) {
            return;
        }
        std::fprintf(stderr, "Vandreth: effect %s %s\n", file_.c_str(), what.c_str());
        std::fflush(stderr);
    }

    bool createParameters(const platformeffect::Effect& effect, std::string& message);
    bool buildPrograms(const platformeffect::Effect& effect, const std::string& macros, std::string& message);
    bool buildPass(const platformeffect::Effect& effect, const platformeffect::Pass& pass, const std::string& passName,
                   const std::string& macros, PassData& data, std::string& message);
    GLuint compileStage(platformeffect::StageKind kind, const std::string& source, const std::string& where,
                        std::string& message);
    bool link(PassData& data, const std::string& passName, int line, std::string& message);
    void queryInterface(PassData& data, const platformeffect::Pass& pass);

    GlDevice& device_;
    const std::string file_;       // the name the effect was loaded by, for messages
    std::set<std::string> noted_;  // missing names already reported
    std::vector<ParameterSlot> parameters_;
    std::vector<TechniqueData> techniques_;
    std::size_t technique_ = 0;
    bool begun_ = false;
    int activePass_ = -1;
    std::vector<platformeffect::StateSetting> saved_;  // device values to give back at End
};

bool GlEffect::build(const platformeffect::Effect& effect, const std::string& macros, std::string& message) {
    device_.makeCurrent();
    if (!createParameters(effect, message)) {
        return false;
    }
    // GL contexts are current on one thread at a time: the device's context
    // moves to the compiler's thread and back.
    bool built = false;
    device_.releaseCurrent();
    const platformcommon::ThreadRun run = platformcommon::runWithStack(kCompilerStackBytes, [&] {
        device_.makeCurrent();
        built = buildPrograms(effect, macros, message);
        device_.releaseCurrent();
    });
    device_.makeCurrent();
    if (run == platformcommon::ThreadRun::OutOfMemory) {
        message = file_ + ": memory ran out: no thread for the shader compiler could be started (its stack takes " +
                  std::to_string(kCompilerStackBytes >> 20) + " MB)";
        return false;
    }
    if (run == platformcommon::ThreadRun::NoThread) {
        message = file_ + ": no thread for the shader compiler could be started";
        return false;
    }
    checkGlErrors("D3DXCreateEffectFromFileA");
    return built;
}

bool GlEffect::createParameters(const platformeffect::Effect& effect, std::string& message) {
    GLint maxUnits = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxUnits);
    GLint nextUnit = 0;
    for (const platformeffect::Parameter& parameter : effect.parameters) {
        ParameterSlot slot;
        slot.name = parameter.name;
        slot.type = parameter.type;
        if (parameter.type == platformeffect::ParameterType::Matrix4) {
            // Unset matrices are the identity rather than all zeros.
            for (int i = 0; i < 4; ++i) {
                slot.values[i * 5] = 1.0f;
            }
        }
        if (parameter.type == platformeffect::ParameterType::Texture2D) {
            // The texture and its min/max pyramid.
            if (nextUnit + 1 >= maxUnits) {
                message = file_ + ":" + std::to_string(parameter.line) + ": too many texture parameters";
                return false;
            }
            slot.unit = nextUnit++;
            slot.pyramidUnit = nextUnit++;
        }
        parameters_.push_back(slot);
    }
    return true;
}

bool GlEffect::buildPrograms(const platformeffect::Effect& effect, const std::string& macros, std::string& message) {
    for (const platformeffect::Technique& technique : effect.techniques) {
        techniques_.push_back(TechniqueData{technique.name, {}});
        TechniqueData& data = techniques_.back();
        for (std::size_t p = 0; p < technique.passes.size(); ++p) {
            data.passes.emplace_back();
            const std::string passName = "technique " + technique.name + ", pass " + std::to_string(p);
            if (!buildPass(effect, technique.passes[p], passName, macros, data.passes.back(), message)) {
                return false;
            }
        }
    }
    return true;
}

bool GlEffect::buildPass(const platformeffect::Effect& effect, const platformeffect::Pass& pass,
                         const std::string& passName, const std::string& macros, PassData& data, std::string& message) {
    data.states = pass.states;
    data.program = glCreateProgram();
    GLuint shaders[platformeffect::kStageKinds] = {};
    bool ok = true;
    for (int k = 0; k < platformeffect::kStageKinds && ok; ++k) {
        const platformeffect::StageKind kind = static_cast<platformeffect::StageKind>(k);
        const platformeffect::Source& stage = pass.stage(kind);
        if (!stage.present) {
            continue;
        }
        const std::string where = passName + ", " + platformeffect::stageName(kind) + " stage (line " +
                                  std::to_string(stage.firstLine - 1) + ")";
        const std::string source =
            platformeffect::stageSource(device_.shadingLanguage(), macros, builtIns(effect, kind), effect, stage);
        shaders[k] = compileStage(kind, source, where, message);
        ok = shaders[k] != 0;
        if (ok) {
            glAttachShader(data.program, shaders[k]);
        }
    }
    ok = ok && link(data, passName, pass.line, message);
    for (GLuint shader : shaders) {
        if (shader != 0) {
            if (ok) {
                glDetachShader(data.program, shader);
            }
            glDeleteShader(shader);
        }
    }
    if (ok) {
        queryInterface(data, pass);
    }
    return ok;
}

// Returns the compiled shader, or 0 with a message.
GLuint GlEffect::compileStage(platformeffect::StageKind kind, const std::string& source, const std::string& where,
                              std::string& message) {
    if (kind == platformeffect::StageKind::Geometry && !flavour::hasGeometryStage()) {
        message = file_ + ": " + where + ": this platform's GL has no geometry stage";
        return 0;
    }
    GLuint shader = glCreateShader(glStage(kind));
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        message = file_ + ": " + where + " does not compile:\n" +
                  platformeffect::withFilePlaces(infoLogOfShader(shader), file_);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlEffect::link(PassData& data, const std::string& passName, int line, std::string& message) {
    glLinkProgram(data.program);
    GLint linked = GL_FALSE;
    glGetProgramiv(data.program, GL_LINK_STATUS, &linked);
    // A stage that decides its sprites once each has its decisions captured:
    // linked again, now that the link shows it reads vd_Deciding.
    if (linked == GL_TRUE && glGetUniformLocation(data.program, "vd_Deciding") >= 0) {
        SpriteDecisions::captureOutputs(data.program);
        glLinkProgram(data.program);
        glGetProgramiv(data.program, GL_LINK_STATUS, &linked);
    }
    if (linked != GL_TRUE) {
        message = file_ + ": " + passName + " (line " + std::to_string(line) + ") does not link:\n" +
                  platformeffect::withFilePlaces(infoLogOfProgram(data.program), file_);
        return false;
    }
    return true;
}

// What the device needs of a linked pass at draw time.
void GlEffect::queryInterface(PassData& data, const platformeffect::Pass& pass) {
    if (pass.stage(platformeffect::StageKind::Geometry).present) {
        data.hasGeometryStage = true;
        data.geometryInput = flavour::geometryInputType(data.program);
    }
    GLint outputs = 0;
    if (flavour::fragmentOutputCount(data.program, outputs)) {
        data.smoothLines = outputs <= 1;
    }
    data.targetSizeLocation = glGetUniformLocation(data.program, "vd_TargetSize");
    data.pointSpriteLocation = glGetUniformLocation(data.program, "vd_PointSprite");
    data.cullingLocation = glGetUniformLocation(data.program, "vd_Culling");
    data.decidingLocation = glGetUniformLocation(data.program, "vd_Deciding");
    data.decisionGivenLocation = glGetUniformLocation(data.program, "vd_DecisionGiven");
    setSpriteShape(data);
    for (const ParameterSlot& slot : parameters_) {
        data.locations.push_back(glGetUniformLocation(data.program, slot.name.c_str()));
        data.pyramidLocations.push_back(slot.type == platformeffect::ParameterType::Texture2D
                                            ? glGetUniformLocation(data.program, minMaxPyramidName(slot.name).c_str())
                                            : -1);
    }
}

// The loader's messages are UTF-8; the buffer goes to narrow Win32 calls
// (MessageBoxA), which take code page 932.
void reportError(ID3DXBuffer** errors, const std::string& text) {
    if (errors != nullptr) {
        *errors = new (std::nothrow) GlTextBuffer(platformcommon::cp932FromUtf8(text));
    }
}

}  // namespace

}  // namespace glplatform

HRESULT WINAPI D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR fileName, const D3DXMACRO* defines,
                                         ID3DXInclude*, DWORD, ID3DXEffectPool*, ID3DXEffect** effect,
                                         ID3DXBuffer** compilationErrors) {
    using namespace glplatform;
    // The include handler, flags and pool have nothing to act on: the format
    // has no includes, validation is the GLSL compiler's, and no parameters
    // are shared between effects.
    if (compilationErrors != nullptr) {
        *compilationErrors = nullptr;
    }
    if (effect == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *effect = nullptr;
    if (device == nullptr || fileName == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const std::string file = fileName;

    std::string macroText;
    if (defines != nullptr) {
        for (std::size_t i = 0; defines[i].Name != nullptr; ++i) {
            const char* definition = defines[i].Definition != nullptr ? defines[i].Definition : "";
            if (i >= kMaxDefines || !isIdentifier(defines[i].Name) || std::strchr(definition, '\n') != nullptr) {
                reportError(compilationErrors, file + ": bad macro definition");
                return D3DERR_INVALIDCALL;
            }
            macroText += std::string("#define ") + defines[i].Name + " " + definition + "\n";
        }
    }

    std::string contents;
    std::string readError;
    bool missing = false;
    if (!platformeffect::readFile(fileName, contents, readError, &missing)) {
        reportError(compilationErrors, file + ": " + readError);
        return missing ? kFileNotFound : E_FAIL;
    }

    platformeffect::Effect parsed;
    platformeffect::Error parseError;
    if (!platformeffect::parse(contents, parsed, parseError)) {
        std::string place = parseError.line > 0 ? file + ":" + std::to_string(parseError.line) : file;
        reportError(compilationErrors, place + ": " + parseError.message);
        return kInvalidData;
    }

    std::string refusal;
    if (!flavour::effectStartUpAffordable(file, refusal)) {
        reportError(compilationErrors, refusal);
        return E_FAIL;
    }

    // Every device of this platform is a GlDevice.
    GlEffect* created = new (std::nothrow) GlEffect(*static_cast<GlDevice*>(device), file);
    if (created == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::string message;
    if (!created->build(parsed, macroText, message)) {
        created->Release();
        reportError(compilationErrors, message);
        return E_FAIL;
    }
    *effect = created;
    return D3D_OK;
}
