#pragma once
// Every active canvas over the world, in hierarchy order, as CanvasLayout places it: images (sprite,
// colour, bar and radial fills), texts, buttons in their states (normal, hovered, pressed, focused,
// disabled: the tint a phone's buttons show), sliders, the joystick's base and knob, dropdowns closed
// and open, the navigation HUD's minimap as a small top-down view, then the speech bubble over the
// speaking character and the gamepad's focus frame. It reads the frame's state and changes nothing.

#include "platform/core/Math.h"
#include "platform/ui/CanvasLayout.h"
#include "window/OverlayLayer.h"
#include "window/ui/TextRenderer.h"

namespace ls {
class Image;
class Text;
class NavigationHUD;
}  // namespace ls

namespace ls::window {

class Batch2D;
class PointerInput;
class TextureCache;
struct GlTexture;

class CanvasLayer final : public OverlayLayer {
 public:
  explicit CanvasLayer(GameWindow& window);
  void draw(const FrameContext& frame) override;

  [[nodiscard]] const CanvasLayout& layout() const { return layout_; }

  // Get the tint a button's picture shows: white normally, lighter under the pointer or the focus,
  // darker while held, greyed and half transparent when it cannot be pressed.
  [[nodiscard]] static Color buttonTint(bool usable, bool hovered, bool held, bool focused);

 private:
  void drawElement(const LaidOutElement& e);
  void drawImage(const LaidOutElement& e, const Image& image, Color tint);
  void drawText(const LaidOutElement& e, const Text& text, float alpha);
  void drawSlider(const LaidOutElement& e);
  void drawJoystick(const LaidOutElement& e);
  void drawDropdownArrow(const LaidOutElement& e);
  void drawOpenList(const LaidOutElement& e);
  void drawMinimap(const LaidOutElement& e, const NavigationHUD& hud);
  void drawSpeechBubble(const FrameContext& frame);
  void drawFrame(const PixelRect& r, float thickness, Color c);
  void quad(const PixelRect& r, const std::string& sprite, Color c);
  void sliced(const PixelRect& r, const GlTexture& tex, float border, Color c);

  GameWindow& window_;
  Batch2D& batch_;
  TextureCache& textures_;
  TextRenderer text_;
  CanvasLayout layout_;
  PointerInput* pointer_ = nullptr;
  GameObject* focused_ = nullptr;
  bool focusShown_ = false;
};

}  // namespace ls::window
