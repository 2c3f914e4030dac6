// The D3DX effect and its loader: no file is read and nothing is compiled;
// the effect knows a set of parameter names and one technique, counts its
// passes and checks that they are begun and ended in a proper nesting.
#include "platform/api/effect_names.h"
#include "platform/recording/internal.h"

#include <algorithm>
#include <cstring>

using namespace rec::detail;

namespace {

// Holds a string copy for D3DX out-buffers such as compiler messages. Each pointer or size query
// is logged as a call on this object.
class Buffer final : public Object<ID3DXBuffer> {
public:
    Buffer(std::string kind, unsigned number, std::string contents)
        : Object(std::move(kind), number), contents_(std::move(contents)) {
        // The appended terminator lets the data be read as a C string, and GetBufferSize counts
        // it. For example, "abc" reports a size of 4.
        contents_.push_back('\0');
    }

    void* GetBufferPointer() override {
        const std::size_t index = logCall("GetBufferPointer", "");
        setResult(index, "data");
        return contents_.data();
    }

    DWORD GetBufferSize() override {
        const std::size_t index = logCall("GetBufferSize", "");
        setResult(index, decimal(static_cast<long long>(contents_.size())));
        return static_cast<DWORD>(contents_.size());
    }

private:
    std::string contents_;
};

// A handle as the log shows it: the bare parameter name for a handle this
// platform gave out, the quoted string for a name used directly.
std::string handleText(D3DXHANDLE handle) {
    if (handle == nullptr) return "NULL";
    // parameterHandles is process-wide, so a handle issued by any effect is logged by its bare
    // name.
    const auto& handles = state().parameterHandles;
    auto it = handles.find(handle);
    if (it != handles.end()) return it->second;
    return quoted(handle);
}

// Each call is logged. The parameter names and pass count are fixed at creation. begun_ and
// openPass_ enforce the nesting Begin, BeginPass, EndPass, End. Misuse records an error and
// returns D3DERR_INVALIDCALL, except in SetTechnique, whose result depends only on the name.
class Effect final : public Object<ID3DXEffect> {
public:
    Effect(std::string kind, unsigned number, std::vector<std::string> parameters, UINT passes)
        : Object(std::move(kind), number), parameters_(std::move(parameters)), passCount_(passes) {}

    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR parameterName) override {
        const std::size_t index = logCall("GetParameterByName", handleText(parent) + ", " + quoted(parameterName));
        // Only top-level lookups with a null parent succeed. Any named parent, or a name outside
        // parameters_, yields NULL.
        const bool known = parent == nullptr && parameterName != nullptr &&
                           std::find(parameters_.begin(), parameters_.end(), parameterName) != parameters_.end();
        if (!known) {
            setResult(index, "NULL");
            return nullptr;
        }
        // One handle per name, the same on every lookup: a copy of the name,
        // so that it also works where a name is expected.
        auto& slot = handles_[parameterName];
        if (!slot) {
            slot = std::make_unique<char[]>(std::strlen(parameterName) + 1);
            std::strcpy(slot.get(), parameterName);
        }
        // The handle is re-registered on every lookup so that handleText shows it bare. The map
        // entry points into handles_, which lives as long as this effect.
        state().parameterHandles[slot.get()] = parameterName;
        setResult(index, parameterName);
        return slot.get();
    }

    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override {
        const std::size_t index = logCall("SetMatrix", handleText(parameter));
        State& s = state();
        // The pointer is recorded even when it is null. The sixteen floats are appended row by
        // row, m[0][0] through m[3][3].
        s.log[index].pointer = matrix;
        if (matrix != nullptr) {
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    s.log[index].floats.push_back(matrix->m[row][column]);
        }
        return finishSetter(index, parameter, matrix != nullptr);
    }

    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override {
        const std::size_t index = logCall("SetVector", handleText(parameter));
        State& s = state();
        s.log[index].pointer = vector;
        // The four components are stored in x, y, z, w order.
        if (vector != nullptr) s.log[index].floats = {vector->x, vector->y, vector->z, vector->w};
        return finishSetter(index, parameter, vector != nullptr);
    }

    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override {
        const std::size_t index = logCall("SetTexture", handleText(parameter) + ", " + handle(texture));
        // A non-null texture that is not a registered texture, or that nobody holds, is reported
        // as an error. The setter still runs, and its result depends only on the parameter.
        if (texture != nullptr && (!isTexture(texture) || find(texture)->references() == 0)) {
            error(name() + ".SetTexture(" + handleText(parameter) + ", " + handle(texture) +
                  "): not a texture anybody holds");
        }
        // hasValue is true because a null texture is accepted. It succeeds for any known
        // parameter.
        return finishSetter(index, parameter, true);
    }

    HRESULT SetTechnique(D3DXHANDLE technique) override {
        const std::size_t index = logCall("SetTechnique", handleText(technique));
        // Changing technique while begun is reported, but the result still comes only from the
        // name comparison.
        if (begun_) error(name() + ".SetTechnique while the effect is begun");
        // strcmp compares the text, so both a direct name and a handle copied from a name match.
        const bool known = technique != nullptr && std::strcmp(technique, effect::kTechnique) == 0;
        const HRESULT result = known ? D3D_OK : D3DERR_INVALIDCALL;
        setResult(index, hresult(result));
        return result;
    }

    HRESULT Begin(UINT* passCount, DWORD beginFlags) override {
        const std::size_t index =
            logCall("Begin", outPointer(passCount) + ", " +
                                 flags(beginFlags, {{D3DXFX_DONOTSAVESTATE, "D3DXFX_DONOTSAVESTATE"}}));
        // A second Begin without End is refused and leaves the existing state untouched.
        if (begun_) {
            error(name() + ".Begin while already begun");
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        begun_ = true;
        // passCount is optional. When given, it receives the pass count set when the effect was
        // created.
        if (passCount != nullptr) *passCount = passCount_;
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT BeginPass(UINT pass) override {
        const std::size_t index = logCall("BeginPass", decimal(pass));
        // Only the first failing check is reported. For example, with four passes and Begin
        // already called, BeginPass(4) yields "beyond the technique's passes".
        const char* problem = !begun_              ? "before Begin"
                              : openPass_          ? "while another pass is open"
                              : pass >= passCount_ ? "beyond the technique's passes"
                                                   : nullptr;
        if (problem != nullptr) {
            error(name() + ".BeginPass(" + decimal(pass) + ") " + problem);
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        openPass_ = true;
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT EndPass() override {
        const std::size_t index = logCall("EndPass", "");
        if (!openPass_) {
            error(name() + ".EndPass() with no pass open");
            setResult(index, hresult(D3DERR_INVALIDCALL));
            return D3DERR_INVALIDCALL;
        }
        openPass_ = false;
        setResult(index, "0");
        return D3D_OK;
    }

    HRESULT End() override {
        const std::size_t index = logCall("End", "");
        // End with a pass still open is reported but still returns D3D_OK. Only a missing Begin
        // makes it fail.
        const char* problem = !begun_ ? "before Begin" : openPass_ ? "with a pass still open" : nullptr;
        if (problem != nullptr) error(name() + ".End() " + problem);
        const HRESULT result = begun_ ? D3D_OK : D3DERR_INVALIDCALL;
        // Both flags are cleared even on error, so a following Begin is always accepted.
        begun_ = false;
        openPass_ = false;
        setResult(index, hresult(result));
        return result;
    }

private:
    // A setter succeeds for a parameter the effect has; an unknown or null
    // handle fails quietly, as D3DX does.
    HRESULT finishSetter(std::size_t index, D3DXHANDLE parameter, bool hasValue) {
        // The comparison uses the handle's text, so it works for both issued handles and plain
        // names. Null parameters and missing values fail.
        const bool known =
            parameter != nullptr && hasValue &&
            std::find(parameters_.begin(), parameters_.end(), std::string(parameter)) != parameters_.end();
        const HRESULT result = known ? D3D_OK : D3DERR_INVALIDCALL;
        setResult(index, hresult(result));
        return result;
    }

    std::vector<std::string> parameters_;
    // Keyed by name, so repeated lookups of one name return the same pointer.
    std::map<std::string, std::unique_ptr<char[]>> handles_;
    UINT passCount_;
    bool begun_ = false;
    bool openPass_ = false;
};

}  // namespace

// Only records and validates the call. fileName is logged, not read. defines, include and pool are
// shown only as present or NULL.
HRESULT WINAPI D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR fileName, const D3DXMACRO* defines,
                                         ID3DXInclude* include, DWORD flagsValue, ID3DXEffectPool* pool,
                                         ID3DXEffect** effectOut, ID3DXBuffer** compilationErrors) {
    const std::size_t index =
        logCall("", "D3DXCreateEffectFromFileA",
                handle(device) + ", " + quoted(fileName) + ", " + (defines ? "defines" : "NULL") + ", " +
                    (include ? "include" : "NULL") + ", " +
                    flags(flagsValue, {{D3DXSHADER_SKIPVALIDATION, "D3DXSHADER_SKIPVALIDATION"}}) + ", " +
                    (pool ? "pool" : "NULL") + ", " + outPointer(effectOut) + ", " + outPointer(compilationErrors));
    // Both out pointers are cleared first so that every failure path leaves them null.
    if (compilationErrors != nullptr) *compilationErrors = nullptr;
    if (effectOut != nullptr) *effectOut = nullptr;

    // The device must be a registered device with a nonzero reference count.
    const bool liveDevice = isDevice(device) && find(device)->references() > 0;
    if (!liveDevice || fileName == nullptr || effectOut == nullptr) {
        error("D3DXCreateEffectFromFileA without a device anybody holds, a file name or an out pointer");
        setResult(index, hresult(D3DERR_INVALIDCALL));
        return D3DERR_INVALIDCALL;
    }
    State& s = state();
    HRESULT failure = D3D_OK;
    // A scripted failure is consumed here. A message buffer is created only when messages are
    // scripted and the caller asked for them. The result then reads as the HRESULT followed by the
    // buffer's name.
    if (takeFailure(rec::Op::CreateEffect, &failure)) {
        std::string result = hresult(failure);
        if (s.effectHasMessages && compilationErrors != nullptr) {
            Buffer* buffer = create<Buffer>("buffer", s.effectMessages);
            *compilationErrors = buffer;
            result += ", " + buffer->name();
        }
        setResult(index, result);
        return failure;
    }
    // The effect takes its own copy of the parameter list and pass count, so later changes to
    // State affect only effects created afterwards.
    auto* created = create<Effect>("effect", s.effectParameters, s.effectPassCount);
    *effectOut = created;
    setResult(index, "0, " + created->name());
    return D3D_OK;
}
