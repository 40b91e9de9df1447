// The game's screens in a real window, played with real SDL events: mouse presses at the widgets'
// drawn rectangles, a drag on the joystick, a virtual gamepad, and what each screen shows at 16:9
// and 4:3 (the widget's colour at its rectangle, text pixels where its label is).
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/SpeechBubble.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "window/input/PointerInput.h"
#include "window/ui/BotPointer.h"
#include "platform/ui/Dropdown.h"

#include "tests/window/WindowFixture.h"

#include <fstream>
#include <functional>

namespace ls {
namespace {

class Screens : public ::testing::Test {
 protected:
  void open(int width = 1280, int height = 720) {
    win = test::openHiddenWindow(run.engine(), width, height);
    ASSERT_TRUE(win);
    win->setClock(std::make_unique<window::FixedClock>());
  }
  void frames(int n, bool show = false) {
    for (int i = 0; i < n; ++i) win->runFrame(show);
  }
  // Run frames until `done` holds, at most `seconds` of game time.
  bool until(const std::function<bool()>& done, float seconds = 15) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      win->runFrame(false);
    }
    return done();
  }
  PixelRect rectOf(const std::string& path) {
    GameObject* o = run.engine().find(path);
    EXPECT_NE(o, nullptr) << path << " is not shown";
    CanvasLayout l;
    l.build(run.engine(), win->width(), win->height());
    const LaidOutElement* e = o ? l.find(*o) : nullptr;
    EXPECT_NE(e, nullptr) << path << " is not laid out";
    return e ? e->rect : PixelRect{};
  }
  void mouse(Uint32 type, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    Uint32 id = SDL_GetWindowID(win->sdlWindow());
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = id;
      e.motion.x = static_cast<Sint32>(at.x);
      e.motion.y = static_cast<Sint32>(at.y);
    } else {
      e.button.windowID = id;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<Sint32>(at.x);
      e.button.y = static_cast<Sint32>(at.y);
    }
    SDL_PushEvent(&e);
  }
  // Click the middle of a widget as it is drawn: press, a frame, release, a frame.
  void click(const std::string& path) {
    Vec2 at = rectOf(path).centre();
    mouse(SDL_MOUSEMOTION, at);
    mouse(SDL_MOUSEBUTTONDOWN, at);
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, at);
    frames(2);
  }
  bool scene(const char* name) { return run.engine().activeSceneName() == name; }
  bool shown(const char* path) { return run.engine().find(path) != nullptr; }
  // Go from the menu to level 1's description and press its start button, by mouse.
  void startLevel1() {
    ASSERT_TRUE(run.loadScene("Menu").ok());
    open();
    frames(2);
    click("Canvas/Play");
    ASSERT_TRUE(until([&] { return scene("levelselecion"); }));
    frames(2);
    click("Canvas/Levels/Level1");
    ASSERT_TRUE(until([&] { return scene("1"); }));
    ASSERT_TRUE(until([&] { return shown("GameManager/PopCanvas/StartOKButton"); }, 30));
    click("GameManager/PopCanvas/StartOKButton");
    ASSERT_TRUE(until([&] { return shown("GameManager/PlayerControls/Joystick"); }));
  }

  void SetUp() override { LS_REQUIRE_DISPLAY(); }
  Runner run;
  std::unique_ptr<window::GameWindow> win;
};

TEST_F(Screens, TheMouseGoesFromTheMenuThroughTheRealScreensIntoLevel1) {
  startLevel1();
  EXPECT_TRUE(shown("Levels/Level1"));
  EXPECT_TRUE(run.engine().log().contains("scene: load Loading"));
}

TEST_F(Screens, APressOnAButtonUnderAPopupDoesNotReachIt) {
  ASSERT_TRUE(run.loadScene("Menu").ok());
  open();
  frames(2);
  click("Canvas/Exit");
  ASSERT_TRUE(shown("Canvas/ExitPopup"));
  // Play is still active under the popup's cover: a click there lands on the cover.
  Vec2 play = rectOf("Canvas/Play").centre();
  mouse(SDL_MOUSEBUTTONDOWN, play);
  frames(1);
  mouse(SDL_MOUSEBUTTONUP, play);
  frames(3);
  EXPECT_TRUE(scene("Menu"));
  click("Canvas/ExitPopup/No");
  EXPECT_TRUE(until([&] { return !shown("Canvas/ExitPopup"); }, 2));  // it closes a second later
  click("Canvas/Play");
  EXPECT_TRUE(until([&] { return scene("levelselecion"); }));
}

TEST_F(Screens, PauseAndResumeThroughThePopupsButtons) {
  startLevel1();
  click("GameManager/HUD/PauseButton");
  ASSERT_TRUE(until([&] { return shown("GameManager/PopCanvas/PausePopup"); }, 3));
  frames(1, true);
  test::Picture p = test::readBackBuffer(*win);
  // The popup's paper panel shows light in the middle of the screen.
  test::Rgb panel = p.mean(0.4f, 0.33f, 0.6f, 0.36f);
  EXPECT_GT(panel.r, 200) << panel;
  click("GameManager/PopCanvas/PausePopup/Resume");
  EXPECT_TRUE(until([&] { return !shown("GameManager/PopCanvas/PausePopup"); }, 3));
}

TEST_F(Screens, TheObjectiveListOpensUnderItsBoxAndATapPicksAnEntry) {
  startLevel1();
  const char* list = "GameManager/HUD/ObjectiveList";
  auto* dropdown = run.engine().find(list)->getComponent<Dropdown>();
  ASSERT_GE(dropdown->options().size(), 2u);
  PixelRect box = rectOf(list);
  click(list);
  auto* pointer = win->find<window::PointerInput>();
  ASSERT_EQ(pointer->openList(), dropdown);
  frames(1, true);
  test::Picture p = test::readBackBuffer(*win);
  // The open list's rows under the box: the picked one blue, the next dark.
  PixelRect first = window::PointerInput::listEntry(box, 0), second = window::PointerInput::listEntry(box, 1);
  test::Rgb picked = p.at(static_cast<int>(first.x + first.w - 12), static_cast<int>(first.y + first.h / 2));
  test::Rgb other = p.at(static_cast<int>(second.x + second.w - 12), static_cast<int>(second.y + second.h / 2));
  EXPECT_GT(picked.b, picked.r + 60) << picked;
  EXPECT_LT(other.r + other.g + other.b, 200) << other;
  // A tap on the second entry chooses it and closes the list.
  Vec2 at = second.centre();
  mouse(SDL_MOUSEMOTION, at);
  mouse(SDL_MOUSEBUTTONDOWN, at);
  frames(1);
  mouse(SDL_MOUSEBUTTONUP, at);
  frames(2);
  EXPECT_EQ(pointer->openList(), nullptr);
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_FALSE(dropdown->isExpanded());
}

TEST_F(Screens, DraggingTheJoystickWalksThePlayerAndLettingGoStopsTheStick) {
  startLevel1();
  GameObject* player = run.engine().find("Player");
  ASSERT_NE(player, nullptr);
  auto* stick = run.engine().find("GameManager/PlayerControls/Joystick")->getComponent<Joystick>();
  Vec3 from = player->position();
  Vec2 c = rectOf("GameManager/PlayerControls/Joystick").centre();
  mouse(SDL_MOUSEMOTION, c);
  mouse(SDL_MOUSEBUTTONDOWN, c);
  frames(1);
  mouse(SDL_MOUSEMOTION, {c.x, c.y - 90});
  frames(60);
  EXPECT_GT(stick->vertical(), 0.5f);
  EXPECT_GT(distance(from, player->position()), 0.5f);
  mouse(SDL_MOUSEBUTTONUP, {c.x, c.y - 90});
  frames(2);
  EXPECT_FLOAT_EQ(stick->vertical(), 0);
}

TEST_F(Screens, AGamepadAloneGoesFromTheMenuToTheLoadingScreen) {
  ASSERT_TRUE(run.loadScene("Menu").ok());
  // The hidden window never has the focus, and SDL keeps a pad's buttons from unfocused windows.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  open();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.name = "test pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) GTEST_SKIP() << "no virtual gamepad: " << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  auto tap = [&](SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(pad, b, 1);
    frames(2);
    SDL_JoystickSetVirtualButton(pad, b, 0);
    frames(2);
  };
  frames(3);
  EXPECT_TRUE(run.engine().log().contains("input: gamepad [test pad]"));
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(until([&] { return scene("levelselecion"); }));
  frames(2);
  // Level 1 has the focus; right moves it to the locked level 2 and left back again.
  auto focus = [&] { return EventSystem::current(run.engine())->currentSelected(); };
  tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(focus(), run.engine().find("Canvas/Levels/Level2"));
  tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(focus(), run.engine().find("Canvas/Levels/Level1"));
  tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(until([&] { return scene("Loading") || scene("1"); }));
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
}

TEST_F(Screens, TheBotsTapsShowWhereTheyLand) {
  ASSERT_TRUE(run.loadScene("Menu").ok());
  open();
  frames(2);
  auto* pointer = win->find<window::BotPointer>();
  ASSERT_NE(pointer, nullptr);
  pointer->show(InputEvent::press("Canvas/Share"));
  ASSERT_TRUE(pointer->visible());
  Vec2 at = pointer->where();
  EXPECT_EQ(at, rectOf("Canvas/Share").centre());
  frames(1, true);
  test::Picture p = test::readBackBuffer(*win);
  EXPECT_TRUE(test::near(p.at(static_cast<int>(at.x), static_cast<int>(at.y)), {255, 255, 255}, 40));
  frames(30, true);
  EXPECT_FALSE(pointer->visible());  // a tap shows for a moment
}

// Under Xvfb there is usually no sound card: the game goes on silent, saying so once; with a
// device the mixer plays. Either way the game's account of its sounds is the same.
TEST_F(Screens, SoundWithoutADeviceIsSilenceAndOneLine) {
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
    {"name": "Sound", "components": [{"type": "AudioSource", "clip": "Sounds/Click"}]}]})").ok());
  open();
  auto count = [&](std::string_view text) {
    int n = 0;
    for (const LogLine& l : run.engine().log().lines()) n += l.text.find(text) != std::string::npos;
    return n;
  };
  bool heard = run.engine().service<AudioService>().output().audible();
  EXPECT_EQ(count("audio: no sound device"), heard ? 0 : 1);
  auto* source = run.engine().find("Sound")->getComponent<AudioSource>();
  source->Play();
  source->Play();
  frames(2);
  EXPECT_EQ(count("audio: play Click"), 2);
  EXPECT_EQ(count("audio: no sound device"), heard ? 0 : 1);
  win.reset();  // the window hands the sound back: silence again
  EXPECT_FALSE(run.engine().service<AudioService>().output().audible());
}

TEST_F(Screens, ASpeechBubbleShowsOverTheSpeakersHead) {
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -5], "components": [{"type": "Camera", "fieldOfView": 60}]},
    {"name": "Ann", "position": [0, 0, 0]}]})").ok());
  open();
  run.engine().service<SpeechBubbleService>().show(*run.engine().find("Ann"), "Hello there", 5);
  frames(1, true);
  test::Picture p = test::readBackBuffer(*win);
  // Ann's head plus a little is 1.1 m above the camera 5 m away: about 137 pixels over the middle.
  int white = 0, ink = 0;
  for (int y = 120; y < 225; ++y)
    for (int x = 540; x < 740; ++x) {
      test::Rgb c = p.at(x, y);
      white += test::near(c, {255, 255, 255}, 25);
      ink += c.r < 80 && c.g < 80 && c.b < 80;
    }
  EXPECT_GT(white, 2000);
  EXPECT_GT(ink, 50);  // the words
  EXPECT_LT(p.mean(0.4f, 0.7f, 0.6f, 0.9f).r, 200);  // nothing of it below the speaker
}

struct Aspect {
  int w, h;
};

TEST_F(Screens, TheMenuShowsItsButtonsAndLabelsAtEveryAspect) {
  ASSERT_TRUE(run.loadScene("Menu").ok());
  for (Aspect a : {Aspect{1280, 720}, Aspect{1440, 720}, Aspect{1024, 768}}) {
    SCOPED_TRACE(testing::Message() << a.w << "x" << a.h);
    win.reset();
    open(a.w, a.h);
    frames(2, true);
    test::Picture p = test::readBackBuffer(*win);
    ASSERT_EQ(p.width, a.w);
    PixelRect play = rectOf("Canvas/Play");
    ASSERT_GT(play.w, 100);
    ASSERT_LE(play.x + play.w, static_cast<float>(a.w));
    float W = static_cast<float>(a.w), H = static_cast<float>(a.h);
    // The button's green under its label, and white label pixels in its middle.
    test::Rgb body = p.mean((play.x + play.w * 0.75f) / W, (play.y + play.h * 0.2f) / H, (play.x + play.w * 0.9f) / W,
                            (play.y + play.h * 0.8f) / H);
    EXPECT_GT(body.g, body.r + 40) << body;
    EXPECT_GT(body.g, body.b + 30) << body;
    int white = 0;
    for (int y = static_cast<int>(play.y + play.h * 0.25f); y < static_cast<int>(play.y + play.h * 0.75f); ++y)
      for (int x = static_cast<int>(play.x + play.w * 0.3f); x < static_cast<int>(play.x + play.w * 0.7f); ++x)
        if (test::near(p.at(x, y), {255, 255, 255}, 30)) ++white;
    EXPECT_GT(white, 100);
    // Exit keeps its red, and the space between the rows shows no button.
    PixelRect exit = rectOf("Canvas/Exit");
    test::Rgb red = p.mean((exit.x + exit.w * 0.75f) / W, (exit.y + exit.h * 0.3f) / H, (exit.x + exit.w * 0.9f) / W,
                           (exit.y + exit.h * 0.7f) / H);
    EXPECT_GT(red.r, red.g + 60) << red;
    test::Rgb gap = p.mean(0.45f, (play.y + play.h + 8) / H, 0.55f, (play.y + play.h + 16) / H);
    EXPECT_LT(gap.g, body.g) << gap;
  }
}

// A caption too short for its wrapped text shows it smaller on two lines, not its first line only
// (level 2's objective: "Switch the lamp on," and nothing of the rest).
TEST_F(Screens, WrappedTextThatWouldBeCutIsSetSmallerToShowWhole) {
  // Level 2's objective, and the longest any level has (level 7's).
  for (const char* objective : {"Switch the lamp on, sweep, rest and look out of the window",
                                "Fold the laundry (press until the basket is full) and go out to the back garden"}) {
    SCOPED_TRACE(objective);
    std::ofstream(run.dataDir() / "caption.json") << R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [{"name": "Back", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                                    {"type": "Image", "color": [0, 0, 0, 1]}]},
                   {"name": "Caption", "components": [{"type": "RectTransform", "sizeDelta": [340, 48]},
                     {"type": "Text", "text": ")" << objective << R"(", "fontSize": 22,
                      "color": [1, 1, 1, 1], "alignment": "MiddleLeft", "verticalOverflow": "Truncate"}]}]}]})";
    ASSERT_TRUE(run.loadScene((run.dataDir() / "caption.json").string()).ok());
    win.reset();
    open();
    frames(2, true);
    test::Picture p = test::readBackBuffer(*win);
    PixelRect r = rectOf("Canvas/Caption");
    // The bands of rows holding text pixels inside the caption: one a line.
    int bands = 0, lastRow = -2;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
      bool text = false;
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w) && !text; ++x) text = p.at(x, y).r > 128;
      if (!text) continue;
      if (y > lastRow + 1) ++bands;
      lastRow = y;
    }
    EXPECT_EQ(bands, 2) << "caption at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    // Nothing of it past the caption's bottom.
    bool below = false;
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
      below = below || p.at(x, static_cast<int>(r.y + r.h) + 2).r > 128;
    EXPECT_FALSE(below);
  }
}

TEST_F(Screens, AHeldButtonShowsDarkerThanItsNeighbourAtRest) {
  ASSERT_TRUE(run.loadScene("Menu").ok());
  open();
  frames(2, true);
  PixelRect play = rectOf("Canvas/Play");
  float W = 1280, H = 720;
  auto body = [&] {
    test::Picture p = test::readBackBuffer(*win);
    return p.mean((play.x + play.w * 0.75f) / W, (play.y + play.h * 0.3f) / H, (play.x + play.w * 0.9f) / W,
                  (play.y + play.h * 0.7f) / H);
  };
  test::Rgb rest = body();
  mouse(SDL_MOUSEMOTION, play.centre());
  mouse(SDL_MOUSEBUTTONDOWN, play.centre());
  frames(1, true);
  test::Rgb held = body();
  EXPECT_LT(held.g + 15, rest.g) << held << " vs " << rest;
  // Dragged off the button and let go: no press.
  mouse(SDL_MOUSEMOTION, {10, 10});
  mouse(SDL_MOUSEBUTTONUP, {10, 10});
  frames(3);
  EXPECT_TRUE(scene("Menu"));
}

}  // namespace
}  // namespace ls
