// The one vertex format of the system: a position (w is a sprite's size, or
// 1 for walls and lines) and an ARGB colour.
#pragma once

#include <cstddef>
#include <cstdint>

struct SceneVertex {
    float x, y, z, w;
    std::uint32_t color;
};

static_assert(sizeof(SceneVertex) == 20, "SceneVertex is drawn with a stride of 20 bytes");
static_assert(offsetof(SceneVertex, x) == 0, "position starts the vertex");
static_assert(offsetof(SceneVertex, w) == 12, "w follows x, y, z");
static_assert(offsetof(SceneVertex, color) == 16, "colour follows the four floats");
