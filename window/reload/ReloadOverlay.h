#pragma once
// The hot reload in the window (app/reload/HotReload.h does the work): a frame hook polls it
// between frames, F5 reloads by hand, and when a save was refused this layer shows the checker's
// messages (file, object path, message) over the game until it is closed with Escape or a click,
// or until a save reloads. While the messages show, clicks and keys land on them, not the game.

#include "app/reload/HotReload.h"
#include "window/EventHandler.h"
#include "window/FrameHook.h"
#include "window/OverlayLayer.h"
#include "window/ui/TextRenderer.h"

#include <memory>
#include <optional>
#include <string>

namespace ls::window {

class ReloadOverlay final : public OverlayLayer {
 public:
  explicit ReloadOverlay(GameWindow& window);
  void draw(const FrameContext& frame) override;

  [[nodiscard]] reload::HotReload* hotReload() { return hot_.get(); }  // nullptr when reload is off
  // Get the text the layer shows now; "" while closed.
  [[nodiscard]] std::string text() const;
  [[nodiscard]] bool open() const { return hot_ && hot_->showingErrors(); }
  void close();
  // the last reload's outcome, for the status line and the tests
  [[nodiscard]] const std::optional<reload::ReloadOutcome>& lastOutcome() const { return last_; }
  void note(reload::ReloadOutcome o) { last_ = std::move(o); }

 private:
  GameWindow& window_;
  std::unique_ptr<reload::HotReload> hot_;
  TextRenderer text_;
  std::optional<reload::ReloadOutcome> last_;
};

// Between frames: a save that has settled reloads.
class ReloadHook final : public FrameHook {
 public:
  explicit ReloadHook(GameWindow& window) : window_(window) {}
  void beforeFrame(const FrameContext& frame) override;

 private:
  GameWindow& window_;
};

// F5 reloads; an open overlay takes Escape and clicks to close, and every other key or click.
class ReloadKeys final : public EventHandler {
 public:
  [[nodiscard]] bool handleEvent(const SDL_Event& event, GameWindow& window) override;
};

}  // namespace ls::window
