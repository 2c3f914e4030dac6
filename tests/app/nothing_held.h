// After shutdown, on every path: the system's globals hold no device object
// and no scene resource.
#pragma once

#include <gtest/gtest.h>

#include "app/main_app.h"
#include "gfx/render.h"

namespace apptest {

inline void expectNothingHeld() {
    EXPECT_EQ(g_render.d3d, nullptr);
    EXPECT_EQ(g_render.device, nullptr);
    EXPECT_EQ(g_render.effect, nullptr);
    EXPECT_EQ(g_main.game.vertexDecl, nullptr);
    EXPECT_EQ(g_main.game.floatBuffer, nullptr);
}

}  // namespace apptest
