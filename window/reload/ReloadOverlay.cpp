/*
 * Puts the messages of a refused reload on screen and drives the reload from frames and keys. The
 * overlay owns the HotReload object. The frame hook and the key handler look the overlay up in the
 * window on each call and step aside when it is missing or reload is off. Outcomes from polling
 * and from F5 both end in the overlay's note(), which keeps the last one.
 */
#include "window/reload/ReloadOverlay.h"

#include "app/reload/ReloadSettings.h"
#include "platform/core/Engine.h"
#include "window/GameWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace ls::window {
namespace {

const Registrar<OverlayLayer> layer("reload errors", LayerOrder::kReloadErrors,
                                    [](GameWindow& w) { return std::make_unique<ReloadOverlay>(w); });
const Registrar<FrameHook> hook("reload", -50, [](GameWindow& w) { return std::make_unique<ReloadHook>(w); });
const Registrar<EventHandler> keys("reload keys", HandlerOrder::kOverlay,
                                   [](GameWindow&) { return std::make_unique<ReloadKeys>(); });

constexpr Color kPanel{0.08f, 0.06f, 0.06f, 0.88f};
constexpr Color kEdge{0.85f, 0.25f, 0.2f, 1};
constexpr Color kText{1, 0.93f, 0.9f, 1};

}  // namespace

// With reload disabled in the settings hot_ stays null, and open() then reports false.
ReloadOverlay::ReloadOverlay(GameWindow& window) : window_(window), text_(window.engine().log()) {
  const reload::ReloadSettings& s = reload::reloadSettings();
  if (s.enabled) hot_ = std::make_unique<reload::HotReload>(window.engine(), window.engine().config().contentDir, s.watch);
}

std::string ReloadOverlay::text() const { return open() ? hot_->errorText() : std::string(); }

void ReloadOverlay::close() {
  if (hot_) hot_->closeErrors();
}

void ReloadOverlay::draw(const FrameContext& f) {
  // Runs ahead of the early return, so the text renderer hears of each drawn frame even while the
  // panel is closed.
  text_.endFrame();
  if (!open()) return;
  Batch2D& batch = window_.batch2d();
  const float margin = std::max(12.0f, static_cast<float>(f.width) * 0.04f);
  const int px = std::clamp(f.height / 32, 12, 22);
  const float w = static_cast<float>(f.width) - 2 * margin;
  const GlTexture& t = text_.picture(hot_->errorText(), px, TextStyle::Normal, static_cast<int>(w - 2 * margin), LineAlign::Left);
  // The panel fits its text but stays inside the window: at 1280x720 the margin is 51.2, so the
  // height stops at 617.6.
  const float h = std::min(static_cast<float>(f.height) - 2 * margin, static_cast<float>(t.height) + 2 * margin);
  const GLuint white = window_.textures().white().id;
  batch.quad({margin - 3, margin - 3, w + 6, h + 6}, white, {0, 0, 1, 1}, kEdge);
  batch.quad({margin, margin, w, h}, white, {0, 0, 1, 1}, kPanel);
  if (t.id) {
    // A list longer than the window shows its first lines.
    float shown = std::min(static_cast<float>(t.height), h - 2 * margin);
    // Cutting the texture at the same fraction keeps the letters unsquashed: 515.2 of 800 pixels
    // shown samples v from 0 to 0.644.
    batch.quad({2 * margin, 2 * margin, static_cast<float>(t.width), shown}, t.id,
               {0, 0, 1, shown / static_cast<float>(std::max(t.height, 1))}, kText);
  }
}

void ReloadHook::beforeFrame(const FrameContext& f) {
  auto* overlay = window_.find<ReloadOverlay>();
  if (!overlay || !overlay->hotReload()) return;
  // An empty result leaves the last outcome in place.
  if (auto o = overlay->hotReload()->update(f.dt)) overlay->note(std::move(*o));
}

bool ReloadKeys::handleEvent(const SDL_Event& e, GameWindow& window) {
  auto* overlay = window.find<ReloadOverlay>();
  if (!overlay || !overlay->hotReload()) return false;
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F5) {
    // A held F5 sends repeats; they are consumed without reloading again.
    if (!e.key.repeat) overlay->note(overlay->hotReload()->reloadNow());
    return true;
  }
  if (!overlay->open()) return false;
  switch (e.type) {
    // Any key is consumed here, but only Escape closes.
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE) overlay->close();
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
    case SDL_CONTROLLERBUTTONDOWN:
      overlay->close();
      return true;
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION:
    case SDL_TEXTINPUT:
      return true;
    default: return false;
  }
}

}  // namespace ls::window
