// The screen fader's cover: a black quad over everything else of the game, as opaque as the
// fader's coverage (0 clear, 1 covered).

#include "platform/core/Engine.h"
#include "platform/services/ScreenFader.h"
#include "window/GameWindow.h"

namespace ls::window {
namespace {

class FaderLayer final : public OverlayLayer {
 public:
  explicit FaderLayer(GameWindow& w) : window_(w) {}
  void draw(const FrameContext& frame) override {
    float cover = 0;
    for (ScreenFader* f : frame.engine.findObjectsOfType<ScreenFader>())
      if (f->enabled()) cover = std::max(cover, f->coverage);
    if (cover <= 0) return;
    Batch2D& b = window_.batch2d();
    b.begin(frame.width, frame.height);
    b.quad({0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)}, window_.textures().white().id,
           {0, 0, 1, 1}, {0, 0, 0, std::min(cover, 1.0f)});
    b.end();
  }

 private:
  GameWindow& window_;
};

const Registrar<OverlayLayer> kFaderLayer("fader", LayerOrder::kFader,
                                          [](GameWindow& w) { return std::make_unique<FaderLayer>(w); });

}  // namespace
}  // namespace ls::window
