// The names and pass numbers the effect file "shader.bin" must offer.
#pragma once

namespace effect {

constexpr const char* kFileName = "shader.bin";
constexpr const char* kTechnique = "TStandard";

constexpr const char* kMatWorldViewProj = "matWorldViewProj";
constexpr const char* kMatWorldView = "matWorldView";
constexpr const char* kMatProj = "matProj";
constexpr const char* kMatInvProj = "matInvProj";
constexpr const char* kEyePosition = "eyePosition";
constexpr const char* kTexture = "Texture";

// What each numbered pass draws.
constexpr unsigned kPassLines = 0;
constexpr unsigned kPassSprites = 1;   // spheres, then light markers
constexpr unsigned kPassGeometry = 2;  // walls
constexpr unsigned kPassLighting = 3;  // fixed light and light volumes

}  // namespace effect
