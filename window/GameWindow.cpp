/*
 * Opens the game's SDL window with its GL ES context and runs its frames. A static check tries the
 * display first, then open() builds the window, hands it to a GameWindow that owns it from there
 * on, and fills three lists kept sorted by order: layers, event handlers and frame hooks.
 * runFrame() drives the rest: events may close or resize the window, the clock picks dt, the hooks
 * surround the engine's frame, and draw() and present() put the result on the screen. The drawable
 * size, the last dt and the frame count are shared by these steps.
 */
#include "window/GameWindow.h"

#include "platform/core/Engine.h"
#include "platform/render/WorldView.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ls::window {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Mesa unloads its driver when the last GL context goes; the leak checker, which reports at exit,
// could then no longer name the driver's own allocations, and the suppressions of the sanitizer
// build (tests/window/lsan-driver.supp) could not keep them apart from ours. Kept loaded, they can.
const bool driverKeptForTheLeakChecker = [] {
  // A library that is not installed just gives null here, so the list can name several drivers.
  // RTLD_NODELETE keeps a found one mapped even after its last close.
  for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0", "libGLX_mesa.so.0"})
    (void)dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  return true;
}();
#endif

// Keep `v` sorted by order. upper_bound finds the first entry with a greater order, so equals stay
// in the order they were added: a new 100 put into 0, 100, 500 lands between the old 100 and 500.
template <class T>
void insertOrdered(std::vector<T>& v, T e) {
  auto at = std::upper_bound(v.begin(), v.end(), e.order, [](int order, const T& x) { return order < x.order; });
  v.insert(at, std::move(e));
}

// The window's own keys: F11 switches fullscreen.
class WindowKeys final : public EventHandler {
 public:
  bool handleEvent(const SDL_Event& e, GameWindow& w) override {
    // Holding F11 toggles once: its repeats, like the key's release, are not consumed and go on
    // down the chain.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
      w.setFullscreen(!w.fullscreen());
      return true;
    }
    return false;
  }
};
const Registrar<EventHandler> windowKeys("window keys", HandlerOrder::kWindowKeys,
                                         [](GameWindow&) { return std::make_unique<WindowKeys>(); });

}  // namespace

bool GameWindow::displayAvailable(std::string* why) {
  auto no = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  // Whoever sets SDL_VIDEODRIVER chooses the driver, even an unseen one, so the checks below that
  // refuse such drivers are skipped.
  const bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
#if defined(__linux__) && !defined(__ANDROID__)
  // SDL would fall back to an invisible offscreen window and run there unseen.
  if (!asked && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return no("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
#endif
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");  // EGL on X11 too: the path a phone takes
#if defined(__linux__) && !defined(__ANDROID__)
  // A display that is named but does not answer is an error, not a reason to draw unseen.
  if (!asked) SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("DISPLAY") ? "x11" : "wayland");
#endif
  // SDL counts subsystem starts, so this trial start is matched by a quit on each path after it
  // succeeds, and a window already open keeps its video.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return no(std::string("no display to open a window on (") + SDL_GetError() + ")");
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!asked && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return no(std::string("no display to open a window on (only SDL's ") + driver + " driver)");
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& o, Engine& engine, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<GameWindow> {
    if (error) *error = why;
    return nullptr;
  };
  // The check has written its own reason to `error`, and the hints it set still hold for the start
  // below.
  if (!displayAvailable(error)) return nullptr;
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display to open a window on (") + SDL_GetError() + ")");
  // The attributes must be set before the window is created, since SDL picks the window's pixel
  // format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w) {
    std::string why = std::string("the window cannot be opened (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    std::string why = std::string("no OpenGL ES 3.0 on this display (") + SDL_GetError() + ")";
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  // This acts on the current context, which SDL_GL_CreateContext has just made current.
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  // From here the destructor cleans up: a failure below only drops `gw`, while the failures above
  // had to undo each step by hand.
  std::unique_ptr<GameWindow> gw(new GameWindow(engine, w, ctx));
  if (!gw->world_->ok()) return fail(gw->world_->error());
  if (!gw->batch_->ok()) return fail(gw->batch_->error());
  if (o.extensions) {
    // Layers are made first, so the factory of a handler or hook can already find() them. A
    // factory that returns null adds nothing.
    for (auto& r : registrations<OverlayLayer>()) gw->addLayer(r.make(*gw), r.order);
    for (auto& r : registrations<EventHandler>()) gw->addEventHandler(r.make(*gw), r.order);
    for (auto& r : registrations<FrameHook>()) gw->addFrameHook(r.make(*gw), r.order);
  }
  return gw;
}

GameWindow::GameWindow(Engine& engine, SDL_Window* window, void* context)
    : engine_(engine), window_(window), context_(context) {
  textures_ = std::make_unique<TextureCache>(engine.config().contentDir / "resources", engine.log());
  batch_ = std::make_unique<Batch2D>();
  world_ = std::make_unique<WorldRenderer>(*textures_, engine.log());
  clock_ = std::make_unique<RealClock>();
  // The engine learns the real size before its first frame, and the change from 0 by 0 makes the
  // first draw() call onResize.
  updateSize();
}

GameWindow::~GameWindow() {
  // Extensions and GL objects go while the context is still there.
  layers_.clear();
  handlers_.clear();
  hooks_.clear();
  // The renderer was built on a reference to the texture cache, so it goes before the cache.
  world_.reset();
  batch_.reset();
  textures_.reset();
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::addLayer(std::unique_ptr<OverlayLayer> l, int order) {
  if (l) insertOrdered(layers_, Entry<OverlayLayer>{order, std::move(l)});
}
void GameWindow::addEventHandler(std::unique_ptr<EventHandler> h, int order) {
  if (h) insertOrdered(handlers_, Entry<EventHandler>{order, std::move(h)});
}
void GameWindow::addFrameHook(std::unique_ptr<FrameHook> h, int order) {
  if (h) insertOrdered(hooks_, Entry<FrameHook>{order, std::move(h)});
}
void GameWindow::setClock(std::unique_ptr<FrameClock> clock) {
  // Null is ignored, so runFrame() can use the clock unchecked.
  if (clock) clock_ = std::move(clock);
}

void GameWindow::setFullscreen(bool on) {
  // The flag follows only a switch that SDL accepted. The size is read again at once instead of
  // waiting for the resize event.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  updateSize();
}

void GameWindow::updateSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w != width_ || h != height_) sizeChanged_ = true;
  // At least 1 pixel each way, so the aspect ratio in draw() never divides by zero.
  width_ = std::max(w, 1);
  height_ = std::max(h, 1);
  engine_.screen().setSize(width_, height_);
}

FrameContext GameWindow::context(float dt) { return FrameContext{*this, engine_, width_, height_, dt, frame_}; }

void GameWindow::handle(const SDL_Event& e) {
  // A quit and a resize are the window's whatever the chain does with them.
  if (e.type == SDL_QUIT) closeRequested_ = true;
  if (e.type == SDL_WINDOWEVENT &&
      (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
    updateSize();
  // A handler must not add another handler from in here: the vector could move its entries under
  // this loop.
  for (auto& h : handlers_)
    if (h.item->handleEvent(e, *this)) break;
}

void GameWindow::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

bool GameWindow::runFrame(bool show) {
  pollEvents();
  // A quit ends the frame before the clock is asked or the engine runs. A close requested later,
  // say by a hook, lets this frame finish and be shown first.
  if (closeRequested_) return false;
  const float dt = clock_->nextFrame();
  // Kept for draw(), which can also be called on its own and hands this dt to the layers.
  lastDt_ = dt;
  FrameContext ctx = context(dt);
  for (auto& h : hooks_) h.item->beforeFrame(ctx);
  engine_.frame(dt);
  for (auto& h : hooks_) h.item->afterFrame(ctx);
  if (show) {
    draw();
    present();
    showRate();
  }
  return !closeRequested_;
}

void GameWindow::draw() {
  auto start = std::chrono::steady_clock::now();
  if (sizeChanged_) {
    // Several resizes since the last draw give one onResize with the final size. Clearing the flag
    // before the loop keeps a resize that a layer itself causes for the next draw.
    sizeChanged_ = false;
    for (auto& l : layers_) l.item->onResize(width_, height_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Divided as floats: 320 by 180 gives about 1.78, where integers would give 1.
  render::WorldView view = render::collectWorld(engine_, static_cast<float>(width_) / static_cast<float>(height_));
  world_->draw(view, width_, height_);
  stats_ = {};
  stats_.worldDrawCalls = world_->stats().drawCalls;
  stats_.batches = world_->stats().batches;
  stats_.instances = world_->stats().instances;
  // The state OverlayLayer::draw promises, set after the world's passes and not again between
  // layers.
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  int layerCalls = 0;
  FrameContext ctx = context(lastDt_);
  for (auto& l : layers_) {
    batch_->begin(width_, height_);
    l.item->draw(ctx);
    batch_->end();
    // Read after each layer's end() and summed: a world of 5 calls and layers of 2 and 3 give 10.
    layerCalls += batch_->drawCalls();
  }
  stats_.drawCalls = stats_.worldDrawCalls + layerCalls;
  stats_.drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Once a second the title tells how fast the window draws and how many draw calls a frame takes.
void GameWindow::showRate() {
  const uint64_t now = SDL_GetTicks64();
  ++rateFrames_;
  if (rateSince_ == 0) rateSince_ = now;
  if (now - rateSince_ < 1000) return;
  // Uses the time really passed, not a flat second: 60 frames in 1005 ms are 59.7, shown as 60.
  const double fps = 1000.0 * static_cast<double>(rateFrames_) / static_cast<double>(now - rateSince_);
  const std::string title = "lifesim - " + std::to_string(static_cast<int>(fps + 0.5)) + " fps, " +
                            std::to_string(stats_.drawCalls) + " draw calls";
  SDL_SetWindowTitle(window_, title.c_str());
  rateSince_ = now;
  rateFrames_ = 0;
}

void GameWindow::present() {
  // The back buffer's content is undefined after the swap, so a screenshot must be taken between
  // draw() and present().
  SDL_GL_SwapWindow(window_);
  ++frame_;
}

bool GameWindow::saveScreenshot(const std::filesystem::path& file, std::string* error) {
  std::vector<uint8_t> px(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's rows start at the bottom; a picture's at the top.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<uint8_t> flipped(px.size());
  // Row 0 goes to the last row: at a height of 180, y = 0 lands in row 179.
  for (int y = 0; y < height_; ++y)
    std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                flipped.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
  for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // the screen is opaque
  // ABGR8888 names a packed 32-bit value, which on a little-endian machine lies in memory as R, G,
  // B, A, just as GL wrote it. The surface borrows the pixels of `flipped`, which must outlive it.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), width_, height_, 32, static_cast<int>(row),
                                                      SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(s, file.string().c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    if (error) *error = std::string("[") + file.string() + "] cannot be written: " + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace ls::window
