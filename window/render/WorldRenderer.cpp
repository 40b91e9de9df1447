/*
 * Turns a WorldView into GL draw calls, with draw() as the entry that fixes the order of the
 * steps. The instances of all batches go into one buffer first, and both passes then find a
 * batch's part of it through firstInstance_, by the batch's index in the view. The shadow pass
 * also works out the light matrix that the camera pass needs to look up the depth map. If a shader
 * fails to build, error_ is set and draw() only clears the target. Construction, drawing and
 * destruction all need the GL context to be current.
 */
#include "window/render/WorldRenderer.h"

#include "platform/core/Log.h"
#include "platform/render/Primitives.h"
#include "window/render/WorldShaders.h"

#include <SDL2/SDL_ttf.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ls::window {
namespace {

// 20 floats are 80 bytes, or five vec4 attributes: slots 3 to 6 take the matrix columns and slot 7
// the colour. uploadInstances and drawBatch must agree on this layout.
constexpr int kInstanceFloats = 20;  // a 4x4 model matrix and a colour
constexpr float kShadowHalfExtent = 16;  // metres of ground around the focus the sun's map covers
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

glm::vec3 gv(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

// Each program is built only if the one before it succeeded, so err keeps the message of the first
// failure and the last test covers all three. After a failure no buffers are made and their names
// stay 0.
WorldRenderer::WorldRenderer(TextureCache& textures, Log& log) : textures_(textures), log_(log) {
  std::string err;
  lit_ = ShaderProgram::build("world", shaders::kLitVertex, shaders::kLitFragment, &err);
  if (lit_.ok()) depth_ = ShaderProgram::build("shadow", shaders::kDepthVertex, shaders::kDepthFragment, &err);
  if (depth_.ok()) drunk_ = ShaderProgram::build("drunk", shaders::kScreenVertex, shaders::kDrunkFragment, &err);
  if (!drunk_.ok()) {
    error_ = err;
    return;
  }
  glGenBuffers(1, &instanceVbo_);
  // The array index is the PrimitiveMesh value, and drawBatch looks meshes up the same way, so the
  // array's size must match the enum.
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    const auto& v = render::primitiveVertices(static_cast<PrimitiveMesh>(i));
    Mesh& m = meshes_[i];
    m.count = static_cast<GLsizei>(v.size());
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(render::MeshVertex)), v.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(render::MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(render::MeshVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(render::MeshVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(render::MeshVertex, u)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 3; a < 8; ++a) {
      glEnableVertexAttribArray(a);
      // Divisor 1 advances these slots once per instance instead of once per vertex. Their
      // pointers are set in drawBatch, because they differ for each batch.
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, sampling returns the result of the depth test rather than the depth
  // itself, so the shader must read this map through a shadow sampler.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // The framebuffer has depth but no colour attachment, so colour output is switched off for it.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_.warning("render: the shadow map cannot be drawn into on this GL; the world is drawn without shadows");
    shadows_ = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGenVertexArrays(1, &screenVao_);
}

// GL ignores the name 0 in its delete calls, so this also holds after a failed constructor or when
// the offscreen picture was never needed. The font has to be closed before SDL_ttf shuts down.
WorldRenderer::~WorldRenderer() {
  for (auto& [text, t] : texts_) TextureCache::release(t.texture);
  if (font_) TTF_CloseFont(font_);
  if (fontTried_) TTF_Quit();
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteFramebuffers(1, &offscreenFbo_);
  glDeleteTextures(1, &offscreenColor_);
  glDeleteRenderbuffers(1, &offscreenDepth_);
  glDeleteVertexArrays(1, &screenVao_);
}

// Batches of 3 and 5 instances give firstInstance_ = {0, 3} and 160 floats. An entry is pushed for
// an empty batch too, which keeps the indices in step with view.batches.
void WorldRenderer::uploadInstances(const render::WorldView& view) {
  instanceData_.clear();
  firstInstance_.clear();
  for (const auto& b : view.batches) {
    firstInstance_.push_back(instanceData_.size() / kInstanceFloats);
    for (const auto& i : b.instances) {
      const float* m = glm::value_ptr(i.model);
      instanceData_.insert(instanceData_.end(), m, m + 16);
      instanceData_.insert(instanceData_.end(), {i.color.r, i.color.g, i.color.b, i.color.a});
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(), GL_STREAM_DRAW);
}

void WorldRenderer::drawBatch(const render::MeshBatch& batch, std::size_t firstInstance) {
  const Mesh& m = meshes_[static_cast<std::size_t>(batch.mesh)];
  glBindVertexArray(m.vao);
  // glVertexAttribPointer records the buffer bound at the time of the call, so this bind must come
  // first.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
  const std::size_t base = firstInstance * kInstanceFloats * sizeof(float);
  // GL ES 3.0 has no base-instance draw, so the pointers themselves are moved to the batch's first
  // instance. For instance 3 the base is 3 * 80 = 240 bytes, and the five slots start at 240, 256,
  // 272, 288 and 304.
  for (GLuint c = 0; c < 5; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
  glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(batch.instances.size()));
  ++stats_.drawCalls;
}

void WorldRenderer::shadowPass(const render::WorldView& view, glm::mat4& lightViewProj) {
  // The map covers the ground around what the camera looks at, snapped to whole texels so the
  // shadows' edges do not crawl as the player walks.
  const render::CameraView& c = view.camera;
  Vec3 focus = c.eye + c.forward * 8.0f;
  focus.y = 0;
  glm::vec3 dir = gv(view.lightDirection);
  // An up vector parallel to the view direction would break lookAt, so a nearly vertical sun uses
  // z as up. The light's view stays at the origin, which keeps the texel grid fixed while the
  // focus moves.
  glm::mat4 lightView = glm::lookAtLH(glm::vec3(0), dir, std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
  glm::vec4 f = lightView * glm::vec4(gv(focus), 1);
  // 32 metres over 768 texels is about 0.0417 per texel, so an f.x of 1.03 snaps down to texel 24,
  // which is 1.0.
  const float texel = 2 * kShadowHalfExtent / static_cast<float>(shadowSize_);
  f.x = std::floor(f.x / texel) * texel;
  f.y = std::floor(f.y / texel) * texel;
  glm::mat4 proj = glm::orthoLH_NO(f.x - kShadowHalfExtent, f.x + kShadowHalfExtent, f.y - kShadowHalfExtent,
                                   f.y + kShadowHalfExtent, f.z - 60, f.z + 60);
  lightViewProj = proj * lightView;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);  // thin walls cast from both faces
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
  // themselves.
  glPolygonOffset(2.0f, 4.0f);
  depth_.use();
  glUniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  for (std::size_t i = 0; i < view.batches.size(); ++i) {
    const auto& b = view.batches[i];
    // Skipped batches still count in i, since firstInstance_ covers every batch.
    if (b.transparent || !b.castShadows) continue;
    drawBatch(b, firstInstance_[i]);
    stats_.shadowCasters += static_cast<int>(b.instances.size());
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// The reference points into texts_ and lasts until that entry is evicted, which can happen on a
// later call that adds a new text.
const GlTexture& WorldRenderer::textPicture(const std::string& text) {
  if (auto it = texts_.find(text); it != texts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  if (!fontTried_) {
    // Set before the attempt, so a missing font is reported once and not retried for each text.
    fontTried_ = true;
    if (TTF_Init() != 0 || !(font_ = TTF_OpenFont(kFontFile, 48)))
      log_.warningf("render: [{}] the font for texts in the scene cannot be opened: {}; they are not drawn", kFontFile,
                    TTF_GetError());
  }
  TextPicture p;
  if (font_) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255});
    p.texture = TextureCache::upload(s);
    if (s) SDL_FreeSurface(s);
  }
  p.lastUsed = frame_;
  // Texts that change every frame (a countdown over a head) must not pile up.
  if (texts_.size() > 256) {
    for (auto it = texts_.begin(); it != texts_.end();) {
      // In frame 10 a text last used in frame 7 goes and one from frame 8 stays. Adding on the
      // left avoids unsigned wrap-around in the first frames. If all texts are in use, the map may
      // stay above 256.
      if (it->second.lastUsed + 2 < frame_) {
        TextureCache::release(it->second.texture);
        it = texts_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Returns the stored copy's texture, not that of the local p.
  return texts_[text] = p, texts_[text].texture;
}

const GlTexture& WorldRenderer::picture(const render::Picture& p) {
  switch (p.kind) {
    case render::Picture::Kind::Resource: return textures_.get(p.name);
    case render::Picture::Kind::Text: return textPicture(p.name);
    case render::Picture::Kind::None: break;
  }
  return textures_.white();
}

void WorldRenderer::cameraPass(const render::WorldView& view, const glm::mat4& lightViewProj) {
  const render::CameraView& c = view.camera;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // the primitives wind clockwise seen from outside (left-handed)
  lit_.use();
  glm::mat4 viewProj = c.projection * c.view;
  glUniformMatrix4fv(lit_.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(lit_.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glUniform3f(lit_.uniform("uLightDir"), view.lightDirection.x, view.lightDirection.y, view.lightDirection.z);
  glUniform3f(lit_.uniform("uLightColor"), view.lightColor.r, view.lightColor.g, view.lightColor.b);
  glUniform3f(lit_.uniform("uAmbient"), view.ambientColor.r, view.ambientColor.g, view.ambientColor.b);
  glUniform3f(lit_.uniform("uEye"), c.eye.x, c.eye.y, c.eye.z);
  glUniform3f(lit_.uniform("uFogColor"), c.background.r, c.background.g, c.background.b);
  // A far clip of 200 gives the fog the pair 70 and 200.
  glUniform2f(lit_.uniform("uFog"), c.farClip * 0.35f, c.farClip);
  glUniform1i(lit_.uniform("uShadowsOn"), shadows_ ? 1 : 0);
  // Samplers take texture unit numbers, not texture names: the batch's picture is on unit 0 and
  // the shadow map on unit 1.
  glUniform1i(lit_.uniform("uTexture"), 0);
  glUniform1i(lit_.uniform("uShadowMap"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  GLint unlit = lit_.uniform("uUnlit"), textured = lit_.uniform("uTextured");
  for (std::size_t i = 0; i < view.batches.size(); ++i) {
    const auto& b = view.batches[i];
    if (b.transparent) {
      glEnable(GL_BLEND);
      // Alpha uses GL_ONE for the source so that an opaque target stays opaque: 0.5 over 1 gives
      // 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Transparent batches are still tested against the solid depth but do not write their own,
      // so they cannot hide one another. They blend in the order the view lists them.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    // Closed shapes hide their inner faces; planes and quads show from both sides.
    if (b.mesh == PrimitiveMesh::Plane || b.mesh == PrimitiveMesh::Quad) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    const GlTexture& tex = picture(b.picture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex.id);
    glUniform1i(unlit, b.unlit ? 1 : 0);
    glUniform1i(textured, b.picture.kind != render::Picture::Kind::None ? 1 : 0);
    // A text's quad is one line tall; its width follows the rasterised line.
    float aspect = b.picture.kind == render::Picture::Kind::Text && tex.height > 0 ? static_cast<float>(tex.width) / static_cast<float>(tex.height) : 1.0f;
    glUniform1f(lit_.uniform("uQuadAspect"), aspect);
    drawBatch(b, firstInstance_[i]);
  }
  // glClear obeys the depth mask, so leaving it off after a transparent batch would stop a later
  // depth clear.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}

// The GL names are made once; only a change of size allocates new storage. The new contents are
// undefined until draw() clears them.
void WorldRenderer::ensureOffscreen(int w, int h) {
  if (offscreenFbo_ && w == offscreenW_ && h == offscreenH_) return;
  if (!offscreenFbo_) {
    glGenFramebuffers(1, &offscreenFbo_);
    glGenTextures(1, &offscreenColor_);
    glGenRenderbuffers(1, &offscreenDepth_);
  }
  offscreenW_ = w;
  offscreenH_ = h;
  glBindTexture(GL_TEXTURE_2D, offscreenColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, offscreenDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreenColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreenDepth_);
}

void WorldRenderer::screenEffect(const render::WorldView& view, int w, int h) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  drunk_.use();
  glUniform1f(drunk_.uniform("uStrength"), view.drunk);
  // Wrapped while still a double, because a large float loses the fine steps of time: 3725.5
  // becomes 725.5.
  glUniform1f(drunk_.uniform("uTime"), static_cast<float>(std::fmod(view.time, 1000.0)));
  glUniform2f(drunk_.uniform("uSize"), static_cast<float>(w), static_cast<float>(h));
  glUniform1i(drunk_.uniform("uScene"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, offscreenColor_);
  glBindVertexArray(screenVao_);
  // The vertex array has no attributes enabled, so the vertex shader has to make the three corners
  // itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

void WorldRenderer::draw(const render::WorldView& view, int width, int height) {
  ++frame_;
  stats_ = {};
  GLint target = 0;
  // The passes bind framebuffers of their own, so the caller's target is remembered here and bound
  // again for the final picture.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  const Color bg = view.camera.found ? view.camera.background : Color(0.08f, 0.09f, 0.12f);
  if (!ok()) {
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  stats_.batches = view.drawCalls();
  stats_.instances = view.instanceCount();
  uploadInstances(view);
  // Stays the identity when shadows are off; the camera pass then sets uShadowsOn to 0.
  glm::mat4 lightViewProj(1.0f);
  if (view.camera.found && shadows_) shadowPass(view, lightViewProj);

  // A strength of 0.001 or less draws straight into the target and saves the extra pass.
  const bool effect = view.drunk > 0.001f;
  if (effect) ensureOffscreen(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, effect ? offscreenFbo_ : static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view.camera.found) cameraPass(view, lightViewProj);
  if (effect) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    screenEffect(view, width, height);
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace ls::window
