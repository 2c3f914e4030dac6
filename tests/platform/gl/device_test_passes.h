// The passes both GL device tests draw with, on the desktop and in the
// browser: the device's own behaviour under a known effect, whichever GL
// flavour it stands on. Each test adds its own passes after these and the
// "@end" line.
//
// Pass 0 draws positions as Direct3D clip coordinates (z in 0..1) in the
// vertex colour, and writes w into render target 1. Pass 1 makes every
// point a square of w pixels while point sprites are on, one pixel while
// they are off, placing the corners in its vertex stage. Pass 2 is pass 0
// with target 0 only.
#pragma once

#include <string>

namespace gltest {

inline const std::string kDeviceTestPasses = R"(@effect 1
@technique T
@pass 0
@vertex
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
out vec4 color;
out float extra;
void main() {
    gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0));
    color = inColor;
    extra = inPosition.w;
}
@fragment
in vec4 color;
in float extra;
layout(location = 0) out vec4 outColor;
layout(location = 1) out float outExtra;
void main() {
    outColor = color;
    outExtra = extra;
}
@pass 1
@vertex
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
out vec4 color;
void main() {
    vec4 centre = vd_toGlClip(vec4(inPosition.xyz, 1.0));
    color = inColor;
    gl_PointSize = 1.0;
    gl_Position = centre;
    if (vd_PointSprite) {
        vec2 extent = inPosition.w / vd_TargetSize * centre.w;
        gl_Position.xy += vd_squareCorner(vd_spriteCorner()) * extent;
    }
}
@fragment
in vec4 color;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = color;
}
@pass 2
@vertex
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
out vec4 color;
void main() {
    gl_Position = vd_toGlClip(vec4(inPosition.xyz, 1.0));
    color = inColor;
}
@fragment
in vec4 color;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = color;
}
)";

}  // namespace gltest
