/*
 * Times a frame stretch by stretch by putting a wrapper in place of g_render.effect for one frame.
 * The wrapper forwards every call to the real effect and, at chosen BeginPass and EndPass calls,
 * drains the device with glFinish and records a mark. timeStretches installs it, draws one frame
 * and presents it, puts the real effect back, then turns consecutive marks into wall and CPU
 * samples per stretch. A frame that does not yield exactly Stretch::Count marks is only counted as
 * unmatched. stretchName labels each stretch for the report.
 */
#include "bench/frame_bench/pass_timer.h"

#include <epoxy/gl.h>

#include "app/main_app.h"
#include "gfx/render.h"
#include "scene/frame_passes.h"
#include "sim/light_step.h"

namespace {

// Forwards to `inner`, marking both clocks (after a drain) at every
// BeginPass and EndPass. The marks split the frame into its stretches.
class PassMarkingEffect final : public ID3DXEffect {
public:
    // `inner` is borrowed: the wrapper adds no reference, and AddRef and Release pass the inner
    // effect's own count through.
    explicit PassMarkingEffect(ID3DXEffect* inner) : inner_(inner) {}

    ULONG AddRef() override { return inner_->AddRef(); }
    ULONG Release() override { return inner_->Release(); }
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override {
        return inner_->GetParameterByName(parent, name);
    }
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override {
        return inner_->SetMatrix(parameter, matrix);
    }
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override {
        return inner_->SetVector(parameter, vector);
    }
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override {
        return inner_->SetTexture(parameter, texture);
    }
    HRESULT SetTechnique(D3DXHANDLE technique) override { return inner_->SetTechnique(technique); }
    HRESULT Begin(UINT* passCount, DWORD flags) override { return inner_->Begin(passCount, flags); }
    // Pass 3 marks after its BeginPass, so the lighting set-up stretch includes the pass's state
    // changes. Pass 2 marks before its BeginPass, ending the opening stretch. Any other BeginPass
    // leaves no mark.
    HRESULT BeginPass(UINT pass) override {
        // The lighting pass's set-up is timed up to the end of its BeginPass;
        // every other pass's stretch runs from the previous mark to its EndPass.
        if (pass == 3) {
            const HRESULT result = inner_->BeginPass(pass);
            mark();
            return result;
        }
        if (pass == 2) {
            mark();
        }
        return inner_->BeginPass(pass);
    }
    HRESULT EndPass() override {
        const HRESULT result = inner_->EndPass();
        mark();
        return result;
    }
    HRESULT End() override { return inner_->End(); }

    // Draining first makes the mark include all GPU work submitted so far. Once the array is full,
    // further marks are dropped.
    void mark() {
        glFinish();
        if (count_ < marks_.size()) {
            marks_[count_++] = markNow();
        }
    }
    std::size_t count() const { return count_; }
    const Mark& markAt(std::size_t index) const { return marks_[index]; }

private:
    ID3DXEffect* inner_;
    std::array<Mark, static_cast<std::size_t>(Stretch::Count)> marks_{};
    std::size_t count_ = 0;
};

}  // namespace

const char* stretchName(Stretch stretch) {
    switch (stretch) {
    case Stretch::Opening:
        return "opening (clear, camera)";
    case Stretch::Walls:
        return "walls (pass 2)";
    case Stretch::Spheres:
        return "spheres (pass 1)";
    case Stretch::LightingSetUp:
        return "lighting set-up (pyramid)";
    case Stretch::Lighting:
        return "lighting draws (pass 3)";
    case Stretch::Markers:
        return "markers (pass 1)";
    case Stretch::Lines:
        return "grid and axes (pass 0)";
    case Stretch::Closing:
        return "closing (End, EndScene)";
    case Stretch::Present:
        return "Present";
    case Stretch::Count:
        break;
    }
    // Reached for Stretch::Count or any value outside the enumeration.
    return "?";
}

void timeStretches(StretchSamples& samples) {
    // The lights move as in any application frame, so this frame's work matches the others.
    stepLights();
    ID3DXEffect* const effect = g_render.effect;
    PassMarkingEffect marking(effect);
    // The wrapper lives on this stack frame, so the real effect must be back in g_render.effect
    // before the function returns.
    g_render.effect = &marking;
    // Draining before `start` keeps earlier work out of the opening stretch.
    glFinish();
    const Mark start = markNow();
    drawFrame(g_main.game.vertexDecl, g_main.game.floatBuffer);
    marking.mark();
    g_render.device->Present(NULL, NULL, NULL, NULL);
    marking.mark();
    g_render.effect = effect;

    // Marks: walls begin; walls, spheres end; lighting begun; lighting,
    // markers, lines end; drawing done; presented.
    constexpr std::size_t kMarks = static_cast<std::size_t>(Stretch::Count);
    // With a different number of marks, indexes no longer line up with stretches, so the frame
    // adds no times.
    if (marking.count() != kMarks) {
        ++samples.unmatchedFrames;
        return;
    }
    const Mark* previous = &start;
    // Stretch i runs from the previous mark to mark i. For example, Opening runs from `start` to
    // the walls' BeginPass, and Present runs from "drawing done" to "presented".
    for (std::size_t index = 0; index < kMarks; ++index) {
        const PassTime time = between(*previous, marking.markAt(index));
        samples.wall[index].add(time.wall);
        samples.cpu[index].add(time.cpu);
        previous = &marking.markAt(index);
    }
}
