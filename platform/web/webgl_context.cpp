#include "platform/web/webgl_context.h"

#include "platform/web/page_bridge.h"
#include "platform/web/web_window.h"

namespace web {

Context createContext(HWND window) {
    if (!windowIsOnPage(window)) {
        return 0;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // The device draws into a framebuffer of its own and copies it out at
    // Present, so the canvas needs neither depth nor multisampling; an
    // opaque canvas is not blended with the page behind it.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    const Context context = emscripten_webgl_create_context(kCanvasSelector, &attributes);
    if (context <= 0) {
        return 0;
    }
    // Float render targets where the browser has them; without them the
    // context serves all the same, and creating a float render target fails
    // (GlDevice::CreateTexture), as on any device that lacks the format.
    emscripten_webgl_enable_extension(context, "EXT_color_buffer_float");
    emscripten_webgl_make_context_current(context);
    return context;
}

void makeCurrent(Context context) {
    if (emscripten_webgl_get_current_context() != context) {
        emscripten_webgl_make_context_current(context);
    }
}

void destroyContext(Context context) {
    if (context > 0) {
        emscripten_webgl_destroy_context(context);
    }
}

void drawingBufferSize(Context context, int& width, int& height) {
    width = 0;
    height = 0;
    emscripten_webgl_get_drawing_buffer_size(context, &width, &height);
}

void presentAndWait() { vdweb_wait_for_frame(); }

}  // namespace web
