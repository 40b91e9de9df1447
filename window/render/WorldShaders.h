#pragma once
// The world's GLSL ES 3.00 shaders (the #version line is added when they are built).

namespace ls::window::shaders {

// Per vertex: position, normal, uv; per instance: the model matrix (locations 3-6) and colour (7).
// The art is flat-shaded, so the sun and the ambient light are the same all over a face: they are
// worked out per vertex, and a pixel only looks up its shadow and blends in the fog. (A software
// renderer spends most of a frame in the pixel shader.)
inline constexpr const char* kLitVertex = R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uQuadAspect;
uniform bool uUnlit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec2 uFog;  // start, end (metres)
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
out vec3 vShade;   // what the pixel shows in shadow
out vec3 vSun;     // what the sun adds where it reaches
out float vFog;
out vec2 vUv;
out float vAlpha;
out vec4 vLight;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos.x * uQuadAspect, aPos.yz, 1.0);
  vUv = aUv;
  vAlpha = iColor.a;
  vLight = uLightViewProj * world;
  if (uUnlit) {
    vShade = iColor.rgb;
    vSun = vec3(0.0);
  } else {
    // The model matrix turns the normals: exact for the box's faces under any scale (a scaled
    // axis stays that axis) and close enough for the round shapes' facets.
    vec3 n = normalize(mat3(model) * aNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    // Sky above, ground bounce below: faces read apart even in shadow; low surfaces sit a little
    // darker, a cheap cue of contact with the floor.
    vec3 ambient = uAmbient * mix(0.7, 1.15, n.y * 0.5 + 0.5) * mix(0.82, 1.0, clamp(world.y * 2.0, 0.0, 1.0));
    vShade = iColor.rgb * ambient;
    vSun = iColor.rgb * uLightColor * diffuse * 0.7;
  }
  float f = clamp((distance(world.xyz, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  vFog = f * f;
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform bool uShadowsOn;
uniform bool uTextured;
uniform vec3 uFogColor;
in vec3 vShade;
in vec3 vSun;
in float vFog;
in vec2 vUv;
in float vAlpha;
in vec4 vLight;
out vec4 outColor;

float sunlight() {
  if (!uShadowsOn) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One tap: the depth map's linear filter compares four texels and blends them (a soft edge).
  return texture(uShadowMap, vec3(p.xy, p.z - 0.003));
}

void main() {
  vec4 picture = uTextured ? texture(uTexture, vUv) : vec4(1.0);
  float alpha = picture.a * vAlpha;
  if (alpha < 0.01) discard;
  vec3 sun = vSun;
  if (sun.r + sun.g + sun.b > 0.0) sun *= sunlight();
  outColor = vec4(mix((vShade + sun) * picture.rgb, uFogColor, vFog), alpha);
}
)";

inline constexpr const char* kDepthVertex = R"(
uniform mat4 uViewProj;
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
void main() { gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// One triangle over the whole screen, made from the vertex number alone.
inline constexpr const char* kScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Drunk vision: the picture sways, swims and doubles, more as the effect blends in.
inline constexpr const char* kDrunkFragment = R"(
uniform sampler2D uScene;
uniform float uStrength;
uniform float uTime;
uniform vec2 uSize;
in vec2 vUv;
out vec4 outColor;
void main() {
  float s = uStrength;
  vec2 uv = vUv - 0.5;
  float a = sin(uTime * 0.9) * 0.04 * s;
  uv = mat2(cos(a), -sin(a), sin(a), cos(a)) * uv * (1.0 - 0.04 * s) + 0.5;
  uv += vec2(sin(uv.y * 9.0 + uTime * 2.1), cos(uv.x * 7.0 + uTime * 1.7)) * 0.008 * s;
  vec2 ghost = vec2(sin(uTime * 1.3), cos(uTime * 0.7)) * 0.018 * s;
  vec3 c = mix(texture(uScene, uv).rgb, texture(uScene, uv + ghost).rgb, 0.4 * s);
  float vignette = smoothstep(0.85, 0.3, length(vUv - 0.5)) * 0.35 * s;
  outColor = vec4(c * (1.0 - 0.35 * s + vignette) + vec3(0.05, 0.0, 0.04) * s, 1.0);
}
)";

}  // namespace ls::window::shaders
