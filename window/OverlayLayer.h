#pragma once
// A layer drawn over the world, every frame, in order: the canvases (the HUD, menus, popups), the
// screen fader's cover, the hot-reload error overlay, the frame statistics. A layer reads the frame's
// state and draws it; it never changes game state.
//
//   const ls::window::Registrar<ls::window::OverlayLayer> canvasLayer(
//       "canvas", ls::window::LayerOrder::kCanvas,
//       [](ls::window::GameWindow& w) { return std::make_unique<CanvasLayer>(w); });

#include "window/FrameContext.h"
#include "window/Registry.h"

namespace ls::window {

class OverlayLayer {
 public:
  virtual ~OverlayLayer() = default;
  // Draw over what is on the screen; called after the world (and the camera's screen effect),
  // with depth testing off, blending on, and the viewport the whole drawable.
  virtual void draw(const FrameContext& frame) = 0;
  // Called when the drawable size changes, before the next draw.
  virtual void onResize(int width, int height) {}
};

// The project's layers, lowest drawn first. Leave gaps: a new layer slots in between.
namespace LayerOrder {
inline constexpr int kWorldLabels = 50;   // in-world texts a canvas covers
inline constexpr int kCanvas = 100;       // every active canvas, in the canvases' own order
inline constexpr int kFader = 200;        // the screen fader's cover, over the HUD
inline constexpr int kReloadErrors = 800; // the content checker's messages after a failed reload
inline constexpr int kStats = 900;        // frame time and draw calls (F3)
}  // namespace LayerOrder

}  // namespace ls::window
