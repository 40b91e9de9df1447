// Replays in the window: the window's real clock gives each frame its own time step, and a game
// recorded that way replays to the same state at every frame, headless and in the window.
#include "app/replay/Recorder.h"
#include "app/replay/Replayer.h"
#include "tests/window/WindowFixture.h"
#include "window/replay/ReplayWindow.h"

#include <bit>
#include <set>
#include <sstream>

namespace ls {
namespace {

using namespace ls::replay;

std::unique_ptr<window::GameWindow> openHidden(Runner& run) { return test::openHiddenWindow(run.engine(), 320, 180); }

TEST(ReplayWindow, TheRealClocksFrameTimesRecordAndReplayExactly) {
  LS_REQUIRE_DISPLAY();
  std::ostringstream file;
  {
    Runner run;
    auto w = openHidden(run);
    ASSERT_TRUE(w);
    Recorder rec(run.engine(), file, {1});
    ASSERT_TRUE(rec.start("Menu").ok());
    for (int i = 0; i < 90; ++i) {
      if (i == 30) run.engine().input().feed(InputEvent::press("Canvas/Play"));
      SDL_Delay(static_cast<Uint32>(i % 4));  // frames of uneven length, as a busy machine gives
      ASSERT_TRUE(w->runFrame(i % 2 == 0));
    }
    rec.finish();
    ASSERT_EQ(run.engine().activeSceneName(), "levelselecion");  // the press was played
  }
  std::string error;
  auto rec = readRecording(file.str(), "window.rec", error);
  ASSERT_TRUE(rec && rec->finished) << error;
  ASSERT_EQ(rec->frames.size(), 90u);
  std::set<uint32_t> steps;
  for (auto& f : rec->frames) steps.insert(std::bit_cast<uint32_t>(f.dt));
  EXPECT_GT(steps.size(), 10u) << "the real clock gave the same step every frame";

  {  // headless, as a bug report is replayed
    Runner run;
    std::ostringstream out;
    Replayer player(run.engine(), *rec, {&out});
    ReplayOutcome o = player.run();
    EXPECT_TRUE(o.matched) << out.str();
    EXPECT_EQ(o.checksPassed, 91);
  }
  {  // in the window, with the replay's clock and input
    Runner run;
    auto w = openHidden(run);
    ASSERT_TRUE(w);
    std::ostringstream out;
    Replayer player(run.engine(), *rec, {&out});
    ASSERT_EQ(player.begin(), "");
    w->setClock(std::make_unique<window::ReplayClock>(player, false));
    w->addFrameHook(std::make_unique<window::ReplayHook>(player), -100);
    w->addEventHandler(std::make_unique<window::ReplayInputGuard>(), 1);
    // A person's click in the window does not reach the game while the recording plays.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 160;
    click.button.y = 90;
    SDL_PushEvent(&click);
    int frames = 0;
    while (!player.done() && w->runFrame(frames % 10 == 0)) ++frames;
    EXPECT_TRUE(player.done());
    EXPECT_TRUE(player.outcome().matched) << out.str();
    EXPECT_EQ(player.outcome().framesPlayed, 90u);
    EXPECT_EQ(run.engine().activeSceneName(), "levelselecion");
  }
}

}  // namespace
}  // namespace ls
