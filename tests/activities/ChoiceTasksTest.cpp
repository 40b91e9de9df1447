// Random choice and button tasks: the dance game's lives over the lighting timer, its scoring and
// its single report; the bathing order with the item buttons and the menu brought back by a
// binding; the steering choice freezing time; the timed win; and the hide-on-contact volume.
#include "activities/Lvl7scr.h"
#include "activities/OnclickBoutton.h"
#include "mission/AudioManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"
#include "tests/activities/ActivityTestSupport.h"

#include <memory>

namespace activities::test {
namespace {

// ---- dance game ----

std::string danceScene() {
  // L0 to L4 are fillers with one idle state each. They push the layer that holds "dan" to index
  // 5, the index the start test reads. Every filler ends with a comma because L5 is appended after
  // them.
  std::string layers;
  for (int i = 0; i < 5; ++i) layers += R"({"name": "L)" + std::to_string(i) + R"(", "states": [{"name": "Idle"}]},)";
  std::string buttons;
  // Button Bi calls the op "dance" + i, so one number ties together the object name, its place in
  // the "buttons" array, the op and currentval. Reordering any of them would make the tests press
  // the wrong button for a light.
  for (int i = 0; i < 4; ++i) {
    buttons += R"({"name": "B)" + std::to_string(i) + R"(", "components": [{"type": "Image"}, {"type": "Button", "onClick": [
      {"target": "Dance", "component": "Lvl7scr", "op": "dance)" + std::to_string(i) + R"("}]}]},)";
  }
  return R"(
    {"name": "Audio", "components": [{"type": "AudioSource"}, {"type": "AudioManager", "SoundManagerSource": "Audio"}]},
    {"name": "Dancer", "components": [{"type": "Animator", "controller": {"layers": [)" + layers +
         R"({"name": "L5", "states": [{"name": "Idle"}, {"name": "dan"}]}]}}]},
    {"name": "Dance", "components": [{"type": "Lvl7scr", "gamemanager": "GameManager", "AM": "Audio",
       "buttons": ["./Canvas/B0", "./Canvas/B1", "./Canvas/B2", "./Canvas/B3"],
       "livesnscore": ["./Canvas/Lives", "./Canvas/Score"], "playeranimator": "Dancer"}],
     "children": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + buttons + R"(
       {"name": "Lives", "components": [{"type": "Text"}]}, {"name": "Score", "components": [{"type": "Text"}]}]}]})";
}

class DanceGame : public Activity {
 protected:
  // The clips are given to the audio manager after the load but before the first frame. Their
  // names, "correct" and "wrong", are the words the tests count in the "audio: play ..." log
  // lines.
  void SetUp() override {
    load(danceScene());
    auto* am = run.get<AudioManager>("Audio");
    am->correct = std::make_shared<ls::AudioClip>(ls::AudioClip{"correct", "Sounds/correct", 0.2f});
    am->wrong = std::make_shared<ls::AudioClip>(ls::AudioClip{"wrong", "Sounds/wrong", 0.2f});
    run.frames(1);
    dance = run.get<Lvl7scr>("Dance");
  }
  std::string button(int i) { return "Dance/Canvas/B" + std::to_string(i); }
  // Run until a light waits for its press (the next one, after a press).
  void untilLit() {
    // Returns without running a frame when a light is already waiting. At 60 frames a second the
    // limit of 600 is 10 s, well over the 4 s between lights, so reaching it means that the
    // lighting has stopped.
    for (int f = 0; f < 600 && !dance->canpress; ++f) run.frames(1);
    ASSERT_TRUE(dance->canpress);
  }
  float alpha(int i) { return run.get<ls::Image>(button(i))->color.a; }
  Lvl7scr* dance = nullptr;
};

TEST_F(DanceGame, StartsTheDanceWithThreeLivesAndAllButtonsDim) {
  auto* dancer = run.get<ls::Animator>("Dancer");
  EXPECT_EQ(dancer->currentState(5), "dan");
  EXPECT_EQ(dance->lives, 3);
  // A dim button has alpha 120 / 255, about 0.47, and a lit one has 1. The dimming is thus checked
  // on the Image colour rather than on whether the button can be pressed.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(alpha(i), 120.0f / 255, 1e-4f);
  EXPECT_EQ(run.get<ls::Text>("Dance/Canvas/Lives")->text, "3");
  EXPECT_EQ(run.get<ls::Text>("Dance/Canvas/Score")->text, "0");
  EXPECT_FALSE(active("GameManager/HUD")) << "the HUD is kept off while the game runs";
}

TEST_F(DanceGame, UnansweredLightsCostALifeEachAndTheFourthFailsOnce) {
  // Lights at 3, 7, 11 and 15 s: each after the first finds the last one unanswered.
  run.seconds(2.9);
  // The first light comes at 3 s, so nothing can be pressed at 2.9 s, and at 3.1 s the light is
  // on.
  EXPECT_FALSE(dance->canpress);
  run.seconds(0.2);
  EXPECT_TRUE(dance->canpress);
  EXPECT_NEAR(alpha(dance->currentval), 1.0f, 1e-4f) << "the lit button";
  // Brings the clock to 2.9 + 0.2 + 11.7 = 14.8 s. The lights at 7 and 11 s have each found an
  // unanswered one, so the lives have gone 3, 2, 1, and the light at 15 s is still ahead.
  run.seconds(11.7);
  EXPECT_EQ(dance->lives, 1);
  EXPECT_EQ(failures(), 0);
  run.seconds(0.3);
  EXPECT_EQ(dance->lives, 0);
  EXPECT_EQ(failures(), 1);
  EXPECT_EQ(count("audio: play wrong"), 3);
  EXPECT_EQ(run.get<ls::Text>("Dance/Canvas/Lives")->text, "0");
  // Ten more seconds pass the lights at 19 and 23 s. Both still take a life, which carries the
  // counter below zero and would show up a second failure report if each loss made one.
  run.seconds(10);
  EXPECT_LT(dance->lives, 0) << "the lighting timer keeps running";
  EXPECT_EQ(failures(), 1) << "but the result is reported once";
  EXPECT_EQ(successes(), 0);
}

// Plays ten lights in a row, pressing whichever button currentval names, so the result doesn't
// depend on the random choice of lights.
TEST_F(DanceGame, TenRightPressesWin) {
  for (int point = 1; point <= 10; ++point) {
    untilLit();
    ASSERT_TRUE(run.press(button(dance->currentval)));
    EXPECT_EQ(dance->score, point);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(alpha(i), 120.0f / 255, 1e-4f) << "a press dims every button";
  }
  // All three lives are left, which shows that an answered light isn't taken for a missed one when
  // the next light comes.
  EXPECT_EQ(dance->lives, 3);
  EXPECT_EQ(count("audio: play correct"), 10);
  EXPECT_EQ(successes(), 1);
  EXPECT_EQ(run.get<ls::Text>("Dance/Canvas/Score")->text, "10");
  // With 4 s between lights, nine seconds hold at least two of them, so at least one goes
  // unanswered after the win. That miss must neither fail the level nor repeat the success.
  run.seconds(9);
  EXPECT_EQ(successes(), 1);
  EXPECT_EQ(failures(), 0) << "lights missed after the win report nothing";
}

TEST_F(DanceGame, AWrongPressCostsOneLifeAndTheLightIsNotCountedMissedToo) {
  untilLit();
  // The remainder by 4 wraps button 3 round to button 0, so this is an existing button other than
  // the lit one whatever the random choice was.
  ASSERT_TRUE(run.press(button((dance->currentval + 1) % 4)));
  EXPECT_EQ(dance->lives, 2);
  EXPECT_EQ(count("audio: play wrong"), 1);
  // The next light is where a miss would be charged. Had the wrong press left the old light
  // waiting, the lives would now be 1 instead of 2.
  untilLit();
  EXPECT_EQ(dance->lives, 2) << "the wrong press cleared the waiting light";
  // The lit button twice: one point; the second press only dims.
  ASSERT_TRUE(run.press(button(dance->currentval)));
  // The first press has already answered the light, so this one finds none waiting. It must
  // neither score again nor count as a wrong press.
  ASSERT_TRUE(run.press(button(dance->currentval)));
  EXPECT_EQ(dance->score, 1);
  EXPECT_EQ(dance->lives, 2);
}

// ---- bathing ----

const char* kBath = R"(
  {"name": "MenuBack", "components": [{"type": "changeenv", "env2": "Bath/Canvas/Menu"}]},
  {"name": "Bath", "components": [{"type": "OnclickBoutton", "Soap": "./Soap", "Shampo": "./Shampo", "Towel": "./Towel",
     "BtnMenuPanel": "./Canvas/Menu", "SoapBtn": "./Canvas/Menu/SoapBtn", "ShampoBtn": "./Canvas/Menu/ShampoBtn",
     "TowelBtn": "./Canvas/Menu/TowelBtn"}],
   "children": [
     {"name": "Soap", "active": false}, {"name": "Shampo", "active": false}, {"name": "Towel", "active": false},
     {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
       {"name": "Pick", "components": [{"type": "Button", "onClick": [{"target": "Bath", "component": "OnclickBoutton", "op": "Onclick1"}]}]},
       {"name": "Done", "components": [{"type": "Button", "onClick": [{"target": "MenuBack", "component": "changeenv", "op": "st"}]}]},
       {"name": "Menu", "children": [
         {"name": "ShampoBtn", "components": [{"type": "Button", "onClick": [{"target": "Bath", "component": "OnclickBoutton", "op": "PickShmpo"}]}]},
         {"name": "SoapBtn", "components": [{"type": "Button", "onClick": [{"target": "Bath", "component": "OnclickBoutton", "op": "PickSoap"}]}]},
         {"name": "TowelBtn", "components": [{"type": "Button", "onClick": [{"target": "Bath", "component": "OnclickBoutton", "op": "PickTowel"}]}]}]}]}]})";

class Bathing : public Activity {
 protected:
  void SetUp() override {
    load(kBath);
    run.frames(1);
    bath = run.get<OnclickBoutton>("Bath");
  }
  // Joins the visible items with "+" in the fixed order shampoo, soap, towel, whatever order they
  // were picked in. The expected strings must follow that order; with nothing visible the result
  // is empty.
  std::string shown() {
    std::string s;
    for (const char* item : {"Shampo", "Soap", "Towel"})
      if (active(std::string("Bath/") + item)) s += std::string(s.empty() ? "" : "+") + item;
    return s;
  }
  bool interactable(const std::string& name) { return run.get<ls::Button>("Bath/Canvas/Menu/" + name)->interactable; }
  OnclickBoutton* bath = nullptr;
};

TEST_F(Bathing, ThePickButtonGivesShampooSoapTowelAndStartsOver) {
  // The static instance pointer must refer to the scene's own component after the first frame.
  EXPECT_TRUE(OnclickBoutton::InstanceClick == bath);
  struct Step {
    const char* shown;
    float checker;
  };
  // The checker runs 1, 2, 0 and then 1 again. The soap pick hides the shampoo, but the towel pick
  // leaves the soap visible and the second shampoo pick hides nothing, so the fourth row shows all
  // three items.
  const Step steps[] = {{"Shampo", 1}, {"Soap", 2}, {"Soap+Towel", 0}, {"Shampo+Soap+Towel", 1}};
  for (const Step& step : steps) {
    // Pick sits beside the menu rather than inside it, so it can still be pressed after an earlier
    // pick has closed the menu.
    ASSERT_TRUE(run.press("Bath/Canvas/Pick"));
    EXPECT_EQ(shown(), step.shown);
    EXPECT_EQ(bath->checker, step.checker);
    EXPECT_FALSE(active("Bath/Canvas/Menu")) << "each pick closes the menu";
  }
  // Of the four picks, the first and the fourth give the shampoo, hence two log lines.
  EXPECT_EQ(count("pick"), 2) << "the shampoo pick logs";
}

TEST_F(Bathing, OnlyTheStepsItemButtonCanBePressedAndTheMenuComesBackByItsBinding) {
  struct Step {
    const char* press;
    const char* shown;
    bool soap, towel;  // interactable after the pick's frame
  };
  // Each row opens the button for the following step: the shampoo pick opens the soap, the soap
  // pick opens the towel, and the towel pick closes both again as the order starts over.
  const Step steps[] = {{"ShampoBtn", "Shampo", true, false}, {"SoapBtn", "Soap", false, true}, {"TowelBtn", "Soap+Towel", false, false}};
  EXPECT_FALSE(interactable("SoapBtn"));
  EXPECT_FALSE(interactable("TowelBtn"));
  EXPECT_TRUE(interactable("ShampoBtn")) << "left as the scene has it";
  for (const Step& step : steps) {
    ASSERT_TRUE(run.press(std::string("Bath/Canvas/Menu/") + step.press));
    EXPECT_EQ(shown(), step.shown);
    EXPECT_FALSE(active("Bath/Canvas/Menu"));
    // The item buttons are children of the menu that the pick has just hidden. Done, which is
    // outside it, has to bring the menu back before the next row can press its button.
    ASSERT_TRUE(run.press("Bath/Canvas/Done"));
    EXPECT_TRUE(active("Bath/Canvas/Menu")) << "brought back after " << step.press;
    EXPECT_EQ(interactable("SoapBtn"), step.soap);
    EXPECT_EQ(interactable("TowelBtn"), step.towel);
    EXPECT_FALSE(interactable("ShampoBtn") && step.soap) << "at the soap step the shampoo is closed";
  }
  std::string why;
  // The menu is visible again at this point, so the refusal comes from the soap button itself
  // being closed and not from a hidden parent.
  EXPECT_FALSE(run.canPress("Bath/Canvas/Menu/SoapBtn", &why)) << "back at the shampoo step";
}

// ---- steering choice and timed win ----

const char* kSteer = R"(
  {"name": "Flag", "components": [{"type": "Animator", "enabled": false, "controller": {"layers": [{"name": "Base", "states": [{"name": "Wave"}]}]}}]},
  {"name": "Win", "components": [{"type": "Lvl4scr", "gamemanager": "GameManager", "flaganimator": "Flag"}]},
  {"name": "Steer", "components": [{"type": "switchcontrols", "btn": "./Canvas/Open", "controlpopup": "./Canvas/Popup"}],
   "children": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
     {"name": "Open", "components": [{"type": "Button", "onClick": [{"target": "Steer", "component": "switchcontrols", "op": "controls"}]}]},
     {"name": "Popup", "active": false, "children": [
       {"name": "Buttons", "components": [{"type": "Button", "onClick": [{"target": "Steer", "component": "switchcontrols", "op": "ChangeControl1"}]}]},
       {"name": "Tilt", "components": [{"type": "Button", "onClick": [{"target": "Steer", "component": "switchcontrols", "op": "ChangeControl2"}]}]},
       {"name": "Wheel", "components": [{"type": "Button", "onClick": [{"target": "Steer", "component": "switchcontrols", "op": "ChangeControl3"}]}]}]}]}]})";

// The two flags expected after pressing the named popup button. The plain button mode is the case
// where both are false.
struct SteeringMode {
  const char* button;
  bool tilt, wheel;
};

class SteeringChoice : public Activity, public ::testing::WithParamInterface<SteeringMode> {};

TEST_P(SteeringChoice, FreezesTheGameUntilAModeIsChosen) {
  const SteeringMode& mode = GetParam();
  load(kSteer);
  auto& settings = run.engine().service<ls::VehicleSettings>();
  // Both flags start as the opposite of what the mode should give. For Tilt they start as false
  // and true and must end as true and false, so a handler that sets only one of them fails.
  settings.useTiltSteering = !mode.tilt;
  settings.useSteeringWheel = !mode.wheel;
  run.frames(1);
  EXPECT_TRUE(run.get<ls::Animator>("Flag")->enabled()) << "the flag waves from the start";
  run.seconds(1);
  ASSERT_TRUE(run.press("Steer/Canvas/Open"));
  EXPECT_FALSE(active("Steer/Canvas/Open"));
  EXPECT_TRUE(active("Steer/Canvas/Popup"));
  double frozenAt = run.engine().time().time();
  // Twenty seconds is longer than the whole 12 s win delay, so a timer that ignored the freeze
  // would have reported the win by the next check.
  run.seconds(20);
  EXPECT_EQ(run.engine().time().time(), frozenAt);
  EXPECT_EQ(successes(), 0) << "the 12 s win waits while the game is frozen";

  ASSERT_TRUE(run.press(std::string("Steer/Canvas/Popup/") + mode.button));
  EXPECT_EQ(settings.useTiltSteering, mode.tilt);
  EXPECT_EQ(settings.useSteeringWheel, mode.wheel);
  EXPECT_FALSE(active("Steer/Canvas/Popup"));
  EXPECT_TRUE(active("Steer/Canvas/Open"));
  EXPECT_EQ(run.engine().time().timeScale(), 1.0f);
  // One second was played before the freeze, so this brings the game time to about 11.8 s, just
  // short of the win. The next 0.3 s take it past 12.
  run.seconds(10.8);
  EXPECT_EQ(successes(), 0);
  run.seconds(0.3);
  EXPECT_EQ(successes(), 1) << "12 s of game time after the start";
  // Fifteen more seconds exceed another full delay, so a timer that repeated would report a second
  // win here.
  run.seconds(15);
  EXPECT_EQ(successes(), 1);
}

// The button name also serves as the test's name suffix, so it must be unique in this list and
// hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Modes, SteeringChoice,
                         ::testing::Values(SteeringMode{"Buttons", false, false}, SteeringMode{"Tilt", true, false},
                                           SteeringMode{"Wheel", false, true}),
                         [](const auto& info) { return std::string(info.param.button); });

// ---- hide on contact ----

const char* kSetoff = R"(
  {"name": "Boy"}, {"name": "Girl"},
  {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                  {"type": "setoff", "boy": "Boy", "girl": "Girl"}]},
  {"name": "Visitor", "position": [10, 0, 0], "components": [
     {"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]})";

// One row for each entering tag. The flags say what is still visible after the contact, so false
// marks the object that the tag hides.
struct Contact {
  const char* tag;
  bool boy, girl, zone;  // still shown afterwards
};

class HideOnContact : public Activity, public ::testing::WithParamInterface<Contact> {};

TEST_P(HideOnContact, HidesByTheEnteringTag) {
  const Contact& c = GetParam();
  load(kSetoff);
  run.frames(1);
  // The visitor starts 10 away from a zone that reaches 1 from its centre, and its own radius is
  // 0.5, so the frame before this visit makes no contact.
  visit("Visitor", c.tag);
  EXPECT_EQ(active("Boy"), c.boy);
  EXPECT_EQ(active("Girl"), c.girl);
  EXPECT_EQ(active("Zone"), c.zone);
  // A hidden volume notices nothing more.
  visit("Visitor", "b");
  // Only "boxx" hides the zone, and then the "b" visit can't hide the boy, so he stays visible.
  // With the other tags the zone is still there and this visit hides him, if he wasn't hidden
  // already.
  EXPECT_EQ(active("Boy"), !c.zone);
}

// The last row uses a tag that the volume doesn't react to, so all three objects must stay
// visible.
INSTANTIATE_TEST_SUITE_P(Tags, HideOnContact,
                         ::testing::Values(Contact{"b", false, true, true}, Contact{"g", true, false, true},
                                           Contact{"boxx", true, true, false}, Contact{"Player", true, true, true}),
                         [](const auto& info) { return std::string(info.param.tag); });

}  // namespace
}  // namespace activities::test
