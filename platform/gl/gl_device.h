// The Direct3D 9 objects on GL, shared by the desktop (OpenGL 3.3 core) and
// the browser (WebGL 2): the Direct3D object, the device (an offscreen
// framebuffer presented into the window), render-target textures and their
// surfaces, and vertex declarations. Internal to the platforms: the effect
// and the capture helpers use it.
#pragma once

#include <memory>
#include <vector>

#include "platform/api/d3d9_api.h"
#include "platform/common/ref_counted.h"
#include "platform/effect/effect_stage_source.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_flavour.h"
#include "platform/gl/gl_min_max_pyramid.h"
#include "platform/gl/gl_sprite_decisions.h"
#include "platform/gl/gl_sprites.h"
#include "platform/gl/gl_window_context.h"
#include "platform/gl/render_state_gl.h"

namespace glplatform {

class GlDevice;
class GlTexture;

class GlDirect3D final : public platformcommon::RefCounted<GlDirect3D, IDirect3D9> {
public:
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;
};

// A declaration is a CPU-side description: no GL object behind it.
class GlVertexDeclaration final : public platformcommon::RefCounted<GlVertexDeclaration, IDirect3DVertexDeclaration9> {
public:
    struct Attribute {
        GLuint location;  // POSITION0 → 0, COLOR0 → 1
        GLint size;       // components, or the size that swizzles a D3DCOLOR
        GLenum type;
        GLboolean normalized;
        GLuint offset;
        // A D3DCOLOR whose red and blue bytes the device swaps on upload
        // (gl_flavour.h).
        bool swapsColorBytes;
    };

    // Returns null when the elements are not ones this device can draw.
    static GlVertexDeclaration* create(const D3DVERTEXELEMENT9* elements);

    const std::vector<Attribute>& attributes() const { return attributes_; }
    // The smallest vertex stride that covers every element.
    UINT minimumStride() const { return minimumStride_; }
    bool swapsColorBytes() const { return swapsColorBytes_; }

private:
    std::vector<Attribute> attributes_;
    UINT minimumStride_ = 0;
    bool swapsColorBytes_ = false;
};

// Level 0 of a texture. It shares its texture's reference count, as a
// sub-resource does, so it forwards rather than counts.
class GlSurface final : public IDirect3DSurface9 {
public:
    explicit GlSurface(GlTexture& texture) : texture_(texture) {}
    ULONG AddRef() override;
    ULONG Release() override;
    GlTexture& texture() { return texture_; }

private:
    GlTexture& texture_;
};

class GlTexture final : public platformcommon::RefCounted<GlTexture, IDirect3DTexture9> {
    friend class platformcommon::RefCounted<GlTexture, IDirect3DTexture9>;

public:
    GlTexture(GlDevice& device, GLuint id, UINT width, UINT height, D3DFORMAT format);

    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;

    GLuint id() const { return id_; }
    // The device that made it; null once no public reference is left.
    GlDevice* device() const { return device_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    D3DFORMAT format() const { return format_; }

    // A device binding (render target) keeps the GL texture alive without a
    // public reference, so a device and a bound texture never hold each other.
    void addBinding();
    void removeBinding();
    bool bound() const { return bindings_ != 0; }

    // Changes whenever the texture becomes a render target, so that what is
    // derived from its contents knows when to be made again.
    unsigned contentVersion() const { return contentVersion_; }
    MinMaxPyramid& pyramid() { return pyramid_; }

private:
    ~GlTexture() = default;
    void onFinalRelease();
    // Deletes the GL objects and this object; the device's context is current.
    void destroy();

    GlDevice* device_;  // held (AddRef) while public references exist
    GLuint id_;
    UINT width_;
    UINT height_;
    D3DFORMAT format_;
    unsigned bindings_ = 0;
    unsigned contentVersion_ = 0;
    MinMaxPyramid pyramid_;
    GlSurface surface_;
};

// What an effect pass gives the device when it begins: the program to draw
// with and the locations of the uniforms the device itself feeds at a draw.
struct GlPassProgram {
    GLuint program = 0;
    bool hasGeometryStage = false;
    GLenum geometryInput = 0;  // GL_POINTS, GL_LINES or GL_TRIANGLES
    GLint targetSizeLocation = -1;
    GLint pointSpriteLocation = -1;
    GLint cullingLocation = -1;
    // Corners per sprite (gl_sprites.h): 8 when the vertex stage places
    // octagon corners, else 4.
    unsigned spriteCorners = SpriteExpansion::kSquareCorners;
    // vd_Deciding, when the vertex stage decides each sprite once before
    // placing its corners (gl_sprite_decisions.h); -1 otherwise.
    GLint decidingLocation = -1;
    // vd_DecisionGiven: true while the corners read decisions made before.
    GLint decisionGivenLocation = -1;
    // Mesa's llvmpipe (22.x) crashes smoothing lines for a fragment stage
    // with more than one output; such passes draw their lines unsmoothed.
    bool smoothLines = true;
};

class GlDevice final : public platformcommon::RefCounted<GlDevice, IDirect3DDevice9> {
    friend class platformcommon::RefCounted<GlDevice, IDirect3DDevice9>;

public:
    static constexpr DWORD kMaxRenderTargets = 4;

    // A device on a context the platform made for the presentation.
    static HRESULT create(GlDirect3D& d3d, std::unique_ptr<GlWindowContext> context, const Presentation& presentation,
                          IDirect3DDevice9** device);

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT Clear(DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;

    // Makes the device's context current on this thread (cheap when it is).
    void makeCurrent();
    // Leaves this thread without a current context, so that another thread
    // can make the device's context current.
    void releaseCurrent();
    // The GLSL its effects are compiled as.
    platformeffect::ShadingLanguage shadingLanguage() const { return flavour::shadingLanguage(); }

    // The program later draws use, set by the effect's BeginPass; null for none.
    void usePassProgram(const GlPassProgram* pass);
    // Called by an effect being destroyed, so that the device drops its pass.
    void forgetPassProgram(const GlPassProgram* pass);

    // The min/max pyramid of a texture's first channel (gl_min_max_pyramid.h),
    // built again when the texture's contents may have changed since; 0 while
    // the texture is a render target or when no pyramid can be made.
    GLuint minMaxPyramid(GlTexture& texture);
    // Whether the pass that began last has every pyramid it reads; without
    // them it sees vd_Culling false and draws everything.
    void setPyramidsComplete(bool complete) { pyramidsComplete_ = complete; }

    DWORD renderState(D3DRENDERSTATETYPE state) const { return states_.get(state); }
    GLuint framebuffer() const { return framebuffer_; }
    GLuint backBufferTexture() const { return colorTexture_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    // The texture bound as render target index, or null.
    GlTexture* renderTarget(DWORD index) const { return index < kMaxRenderTargets ? targets_[index] : nullptr; }

private:
    GlDevice(GlDirect3D& d3d, std::unique_ptr<GlWindowContext> context, UINT width, UINT height, bool depthBuffer);
    ~GlDevice();

    // Creation, after the context: the back buffer, the vertex streaming and
    // the state GL's defaults get wrong for Direct3D.
    bool createBackBuffer(bool depthBuffer);
    bool createVertexStreaming();
    void setFixedState();

    // The draw buffers of every bound target, or of target 0 alone.
    void updateDrawBuffers(bool targetZeroOnly = false);
    // Copies vertex data into the streaming buffer, colours as the flavour
    // takes them; returns its byte offset.
    GLintptr stream(const void* data, GLsizeiptr size, UINT stride);
    // One draw of the streamed vertices; where blending would reach the float
    // targets, a blended draw into target 0 and an unblended one into the rest.
    void drawArrays(GLenum mode, GLint first, GLsizei count);
    template <class Draw>
    void drawIntoTargets(const Draw& draw);
    bool writesTargetsBesideZero() const;
    // Points the declaration's attributes of the bound vertex array at the
    // stream from base; returns the locations it declares, one bit each.
    unsigned pointAttributes(GLintptr base, UINT stride);
    // The same on the device's own vertex array, enabling just those.
    void bindVertexAttributes(GLintptr base, UINT stride);
    // The uniforms the device feeds the pass at each draw.
    void setDrawUniforms(bool spriteDraw);
    void drawSprites(const unsigned char* points, UINT count, UINT stride);
    // Sprites of a pass that decides each once: the points are streamed as
    // they are, decided, then drawn as instances of one strip.
    void drawDecidedSprites(const unsigned char* points, UINT count, UINT stride);
    // After a pyramid was built: the device's framebuffer, viewport, vertex
    // array and program, and every render state sent again.
    void restoreDrawingState();

    GlDirect3D& d3d_;
    std::unique_ptr<GlWindowContext> context_;
    UINT width_;
    UINT height_;

    GLuint framebuffer_ = 0;
    GLuint colorTexture_ = 0;
    GLuint depthRenderbuffer_ = 0;
    GLuint vertexArray_ = 0;
    GLuint vertexBuffer_ = 0;
    GLsizeiptr vertexBufferSize_ = 0;
    GLintptr vertexBufferHead_ = 0;
    unsigned enabledAttributes_ = 0;
    SpriteExpansion sprites_;
    SpriteDecisions decisions_;
    std::vector<unsigned char> spriteVertices_;   // one batch, kept to save allocations
    std::vector<unsigned char> swappedVertices_;  // vertices with red and blue swapped, kept likewise
    MinMaxReduction reduction_;

    RenderStates states_;
    GlTexture* targets_[kMaxRenderTargets] = {};
    GlVertexDeclaration* declaration_ = nullptr;
    const GlPassProgram* pass_ = nullptr;
    bool pyramidsComplete_ = true;
    bool inScene_ = false;
};

}  // namespace glplatform
