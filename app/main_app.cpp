// The application object: starts the device and then the scene, draws and
// presents one frame at a time, and releases everything at the end.
#include "app/main_app.h"

#include "gfx/render.h"

namespace {

// Box texts as the narrow Win32 calls take them: code page 932 bytes, written
// as escapes so that any compiler takes them unchanged.
// "Render初期化エラー" (renderer initialisation error)
constexpr char kRenderInitFailed[] = "Render\x8F\x89\x8A\xFA\x89\xBB\x83\x47\x83\x89\x81\x5B";

}  // namespace

// Releasing is the work of release(); the destructor holds nothing of its own.
Main::~Main() {}

bool Main::init(int width, int height, bool windowed) {
    if (!g_render.init(hwnd, width, height, windowed)) {
        // Render::init has already explained the cause, where it could.
        MessageBoxA(hwnd, kRenderInitFailed, NULL, MB_OK);
        return false;
    }
    // Game::init shows its own box on failure.
    return game.init();
}

bool Main::frame() {
    if (!game.frame()) {
        return false;
    }
    // A failed or lost presentation is not examined: the next frame simply
    // presents again.
    g_render.device->Present(NULL, NULL, NULL, NULL);
    return true;
}

// Reverse order of creation: the scene's resources, then the effect, the
// device and the Direct3D object. Every pointer is cleared, so a second call
// finds nothing to do.
void Main::release() {
    game.release();
    releaseRenderObjects(g_render);
}
