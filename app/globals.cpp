// The system's two global objects, defined together so that their order is
// fixed: the device object is constructed first and destroyed last, after the
// application object whose scene uses it.
#include "app/main_app.h"
#include "gfx/render.h"

Render g_render;
Main g_main;
