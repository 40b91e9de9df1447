#pragma once
// Draws a WorldView through GL ES 3.0: a shadow pass from the sun into a depth map, then the
// camera pass (one instanced draw call per batch: solid batches, then transparent ones back to
// front by batch), lit by the sun and a sky/ground ambient, fading into the sky colour far off.
// With the drunk-vision effect on, the camera pass goes into an offscreen picture that a wobbling
// screen pass then draws. It reads the view it is given and never touches the game.

#include "platform/render/WorldView.h"
#include "window/gl/Shader.h"
#include "window/gl/TextureCache.h"

#include <array>
#include <map>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace ls::window {

struct WorldStats {
  int drawCalls = 0;   // both passes and the screen effect
  int batches = 0;     // camera pass
  int instances = 0;
  int shadowCasters = 0;
};

class WorldRenderer {
 public:
  WorldRenderer(TextureCache& textures, Log& log);
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;

  [[nodiscard]] bool ok() const { return error_.empty(); }
  [[nodiscard]] const std::string& error() const { return error_; }

  // Draw the view into the bound framebuffer (the drawable is width x height pixels).
  void draw(const render::WorldView& view, int width, int height);
  [[nodiscard]] const WorldStats& stats() const { return stats_; }

  void setShadows(bool on) { shadows_ = on; }
  [[nodiscard]] bool shadows() const { return shadows_; }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  struct TextPicture {
    GlTexture texture;
    uint64_t lastUsed = 0;
  };
  void shadowPass(const render::WorldView& view, glm::mat4& lightViewProj);
  void cameraPass(const render::WorldView& view, const glm::mat4& lightViewProj);
  void drawBatch(const render::MeshBatch& batch, std::size_t firstInstance);
  void uploadInstances(const render::WorldView& view);
  void ensureOffscreen(int width, int height);
  void screenEffect(const render::WorldView& view, int width, int height);
  const GlTexture& picture(const render::Picture& p);
  const GlTexture& textPicture(const std::string& text);

  TextureCache& textures_;
  Log& log_;
  std::string error_;
  ShaderProgram lit_, depth_, drunk_;
  std::array<Mesh, 6> meshes_{};
  GLuint instanceVbo_ = 0;
  std::vector<float> instanceData_;
  std::vector<std::size_t> firstInstance_;  // per batch, into instanceData_
  GLuint shadowFbo_ = 0, shadowMap_ = 0;
  int shadowSize_ = 768;
  bool shadows_ = true;
  GLuint offscreenFbo_ = 0, offscreenColor_ = 0, offscreenDepth_ = 0;
  int offscreenW_ = 0, offscreenH_ = 0;
  GLuint screenVao_ = 0;
  TTF_Font* font_ = nullptr;
  bool fontTried_ = false;
  std::map<std::string, TextPicture> texts_;
  uint64_t frame_ = 0;
  WorldStats stats_;
};

}  // namespace ls::window
