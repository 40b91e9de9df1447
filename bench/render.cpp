// The window's frame of the game scene: level 1 at 1280x720, drawn by Mesa's software renderer
// under Xvfb (or whatever GL the display has), beside the headless engine frame of the same scene.
// The bot plays level 1 from the menu to the sink first, so the view is the one a player has.
// Frames per second count the drawing alone (the picture finished: glFinish), and the frame's
// draw calls are printed with them. Target: 60 frames a second on two cores
// (taskset -c 0,1 xvfb-run -a build/bench/bench_render).
#include "app/Autoplay.h"
#include "app/Runner.h"
#include "bench/BenchRatio.h"
#include "platform/render/WorldView.h"
#include "window/GameWindow.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

struct StopBot {};

std::unique_ptr<ls::Runner> levelOneAtTheSink() {
  auto run = std::make_unique<ls::Runner>();
  int played = 0;
  run->setFrameObserver([&] {
    if (++played >= 13 * 60) throw StopBot{};
  });
  std::ostringstream timeline;
  ls::Autoplay bot(*run, timeline);
  try {
    bot.play(1);
  } catch (const StopBot&) {
  }
  run->setFrameObserver(nullptr);
  return run;
}

std::unique_ptr<ls::Runner> g_run;
std::unique_ptr<ls::window::GameWindow> g_window;

void HeadlessFrame(benchmark::State& state) {
  for (auto _ : state) g_run->engine().frame();
}
BENCHMARK(HeadlessFrame)->Repetitions(5)->ReportAggregatesOnly(true);

void GatherWorld(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ls::render::collectWorld(g_run->engine(), 16.0f / 9.0f));
}
BENCHMARK(GatherWorld)->Repetitions(5)->ReportAggregatesOnly(true);

void DrawFrame(benchmark::State& state) {
  for (auto _ : state) {
    g_window->draw();
    glFinish();
  }
  state.counters["draw calls"] = g_window->stats().drawCalls;
  state.counters["objects"] = g_window->stats().instances;
}
BENCHMARK(DrawFrame)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  std::string why;
  if (!ls::window::GameWindow::displayAvailable(&why)) {
    std::printf("bench_render: %s; run it under xvfb-run -a\n", why.c_str());
    return 0;
  }
  g_run = levelOneAtTheSink();
  ls::window::WindowOptions o;
  o.hidden = true;
  o.vsync = false;
  o.extensions = false;  // the world: the canvases are drawn by their own layer
  g_window = ls::window::GameWindow::open(o, g_run->engine(), &why);
  if (!g_window) {
    std::printf("bench_render: %s\n", why.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  ls::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double draw = reporter.nanoseconds("DrawFrame"), headless = reporter.nanoseconds("HeadlessFrame");
  if (draw > 0 && headless > 0) {
    const double fps = 1e9 / draw;
    char figure[160], ratio[64];
    std::snprintf(figure, sizeof figure, "%.0f fps (%s a frame drawn, %d draw calls, %d objects) at %dx%d", fps,
                  ls::bench::readableTime(draw).c_str(), g_window->stats().drawCalls, g_window->stats().instances,
                  g_window->width(), g_window->height());
    std::snprintf(ratio, sizeof ratio, "%.1fx the headless frame", draw / headless);
    ls::bench::printFigure("scene 1, level 1, drawn in the window", figure,
                           ls::bench::readableTime(headless) + " a headless frame (HeadlessFrame)", ratio,
                           "at least 60 fps", fps >= 60);
  }
  benchmark::Shutdown();
  g_window.reset();
  g_run.reset();
  return 0;
}
