#pragma once
// The desktop window: SDL2 owns the window, the GL ES 3.0 context and the event loop; each frame
// it polls the events down the handler chain, lets the clock pick dt, runs the engine's frame
// between the frame hooks, then draws the world from the main camera, the camera's screen effect
// and the overlay layers, and presents. See window/FrameHook.h for the order and docs/window.md
// for the extension points. Only window/ includes SDL or GL.

#include "window/EventHandler.h"
#include "window/FrameClock.h"
#include "window/FrameHook.h"
#include "window/OverlayLayer.h"
#include "window/gl/Batch2D.h"
#include "window/gl/TextureCache.h"
#include "window/render/WorldRenderer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace ls {
class Engine;
}

namespace ls::window {

struct WindowOptions {
  int width = 1280, height = 720;  // 16:9 landscape, as the game is played on a phone
  std::string title = "lifesim";
  bool hidden = false;             // screenshots and benchmarks need no window on the desktop
  bool vsync = true;
  bool extensions = true;          // make the registered layers, handlers and hooks (tests of the world alone: off)
};

struct FrameStats {
  int drawCalls = 0;        // world passes, screen effect and layers
  int worldDrawCalls = 0;
  int batches = 0;
  int instances = 0;
  double drawMs = 0;        // CPU time spent issuing the frame's drawing
};

class GameWindow {
 public:
  // Check that there is a display a person can see the window on; the reason when there is not.
  [[nodiscard]] static bool displayAvailable(std::string* why);
  // Open a window for `engine`; nullptr with `error` saying why (no display, no GL ES 3.0).
  [[nodiscard]] static std::unique_ptr<GameWindow> open(const WindowOptions& options, Engine& engine, std::string* error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;

  // the frame
  // Run one window frame (events, clock, hooks, engine frame, draw, present); false once closed.
  // Without `show` nothing is drawn: a screenshot's frames before the last cost no drawing.
  bool runFrame(bool show = true);
  // Poll the events down the chain without running a frame (the bot drives the frames itself).
  void pollEvents();
  // Draw what the engine's last frame left: world, screen effect, layers (into the back buffer).
  void draw();
  void present();
  // Write the back buffer (what draw() made) as a PNG; false with `error` on failure.
  [[nodiscard]] bool saveScreenshot(const std::filesystem::path& file, std::string* error);

  // extension points
  void addLayer(std::unique_ptr<OverlayLayer> layer, int order);
  void addEventHandler(std::unique_ptr<EventHandler> handler, int order);
  void addFrameHook(std::unique_ptr<FrameHook> hook, int order);
  void setClock(std::unique_ptr<FrameClock> clock);
  [[nodiscard]] FrameClock& clock() { return *clock_; }
  // Get an extension of that type, or nullptr (a handler that opens a layer finds it this way).
  template <class T>
  [[nodiscard]] T* find() const;

  // state
  [[nodiscard]] Engine& engine() { return engine_; }
  [[nodiscard]] SDL_Window* sdlWindow() { return window_; }
  [[nodiscard]] int width() const { return width_; }    // drawable pixels
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  [[nodiscard]] bool closeRequested() const { return closeRequested_; }
  void requestClose() { closeRequested_ = true; }
  [[nodiscard]] uint64_t frameCount() const { return frame_; }
  [[nodiscard]] const FrameStats& stats() const { return stats_; }

  // shared GL helpers
  [[nodiscard]] TextureCache& textures() { return *textures_; }
  [[nodiscard]] Batch2D& batch2d() { return *batch_; }
  [[nodiscard]] WorldRenderer& world() { return *world_; }

 private:
  template <class T>
  struct Entry {
    int order;
    std::unique_ptr<T> item;
  };
  GameWindow(Engine& engine, SDL_Window* window, void* context);
  void handle(const SDL_Event& e);
  void updateSize();
  void showRate();
  [[nodiscard]] FrameContext context(float dt);

  Engine& engine_;
  SDL_Window* window_;
  void* context_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<Batch2D> batch_;
  std::unique_ptr<WorldRenderer> world_;
  std::unique_ptr<FrameClock> clock_;
  std::vector<Entry<OverlayLayer>> layers_;
  std::vector<Entry<EventHandler>> handlers_;
  std::vector<Entry<FrameHook>> hooks_;
  int width_ = 0, height_ = 0;
  bool fullscreen_ = false;
  bool closeRequested_ = false;
  bool sizeChanged_ = false;
  uint64_t frame_ = 0;
  float lastDt_ = 0;
  uint64_t rateSince_ = 0;
  int rateFrames_ = 0;
  FrameStats stats_;
};

template <class T>
T* GameWindow::find() const {
  for (auto& e : layers_)
    if (auto* t = dynamic_cast<T*>(e.item.get())) return t;
  for (auto& e : handlers_)
    if (auto* t = dynamic_cast<T*>(e.item.get())) return t;
  for (auto& e : hooks_)
    if (auto* t = dynamic_cast<T*>(e.item.get())) return t;
  return nullptr;
}

}  // namespace ls::window
