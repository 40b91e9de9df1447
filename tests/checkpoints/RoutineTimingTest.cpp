// When each kind of automatic checkpoint places and turns the player, animates, swaps objects,
// switches its cut-scene or dialogue, stops the countdown, fades, reports its objective and hands
// over: one table, each row a checkpoint kind fired by the walking player, timed from the physics
// step that fired it.
#include "platform/anim/Animator.h"
#include "tests/checkpoints/ChainTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace checkpoints::test {
namespace {

const ls::Vec3 kEntry{0.5f, 0.5f, 5.5f};  // where the player steps into CP0 (at (0, 0, 5))
// Matches the default frame time that Chain gives its runner, which this fixture keeps. It serves
// as the upper tolerance on each measured time, so running the fixture at another frame time means
// changing this too.
constexpr double kFrame = 1.0 / 60;

using Times = std::vector<double>;  // the times (from the firing) at which a probe changed value

// Turns the visible state of the level into named yes/no probes, so that a checkpoint kind can be
// described purely by the times at which those answers flip. It adds no state to Chain; the probes
// read the live scene, the level manager and the log on each call.
class RoutineTiming : public Chain {
 protected:
  [[nodiscard]] ls::Animator* animator() const { return player()->getComponent<ls::Animator>(); }
  // A destroyed object counts as inactive, so a probe stays readable after its checkpoint has left
  // the scene: "marker" flips once whether the marker itself goes or CP0 goes with it.
  [[nodiscard]] bool active(const std::string& path) const {
    ls::GameObject* o = object(path);
    return o && o->activeInHierarchy();
  }
  // Accepting the next state as well as the current one makes a cross-fade count from the frame it
  // begins. When the blend ends the state moves from next to current and the answer stays true, so
  // one cross-fade gives one change.
  [[nodiscard]] bool playing(int layer, const std::string& state) const {
    return animator()->currentState(layer) == state || animator()->nextState(layer) == state;
  }
  // Stays true once the line has appeared since the last mark, so a fade probe flips at most once
  // between marks. The whole line must match, not just its beginning.
  [[nodiscard]] bool logged(std::string_view line) const { return count(line) > 0; }

  // What a player (and the level) can see, sampled once per frame.
  std::map<std::string, std::function<bool()>> probes() {
    // Positions and rotations are compared exactly, so a partial move already counts as "moved",
    // while "turned" needs the full 90 degrees about y. "reported" tests for exactly 1: a second
    // count would flip it back and show up as an extra change. The map keys are the names that the
    // rows use in their changes.
    return {
        {"moved", [this] { return !(player()->position() == kEntry); }},
        {"turned", [this] { return player()->rotation() == ls::Quat::euler(0, 90, 0); }},
        {"action", [this] { return playing(5, "Pick"); }},
        {"wave", [this] { return playing(1, "Wave"); }},
        {"sit", [this] { return animator()->GetBool("sit"); }},
        {"swapped", [this] { return active("Level/Props/CupInHand"); }},
        {"cup", [this] { return active("Level/Props/Cup"); }},
        {"lamp", [this] { return active("Level/Props/Lamp"); }},
        {"cutscene", [this] { return active("Level/Props/CutScene"); }},
        {"dialogue", [this] { return active("Level/Props/Dialogue"); }},
        {"marker", [this] { return active("Level/Chain/CP0/Marker"); }},
        {"controls", [this] { return controlsShown(); }},
        {"timer", [this] { return lm->UseTimer; }},
        {"reported", [this] { return lm->ObjectiveCompleted == 1; }},
        {"fadeIn", [this] { return logged("fade: in 1"); }},
        {"fadeOut", [this] { return logged("fade: out 1"); }},
        {"next", [this] { return active("Level/Chain/CP1"); }},
        {"removed", [this] { return gone("Level/Chain/CP0"); }},
    };
  }
};

// One checkpoint kind with its expected timeline. Times are seconds from the firing, in ascending
// order, and each is a flip in either direction: "controls" {0, 2} means taken away at once and
// given back after 2 s. The horizon is how long to keep watching after the firing, so it must lie
// beyond the last expected time; the extra stretch catches late, unwanted changes.
struct Row {
  const char* kind;
  std::function<void(CheckPointSystem&)> setup;
  std::map<std::string, Times> changes;  // probes not named here must not change
  double horizon = 4;
  ls::Vec3 finalPosition = kEntry;
};

// Replays the chain for each row, samples the probes after every frame and compares the flips in
// both directions: each one seen must be expected, and each one expected must be seen.
TEST_F(RoutineTiming, EachKindActsOnItsOwnClock) {
  const std::vector<Row> rows = {
      {"Simple without placing: hands over in the firing step", [](CheckPointSystem&) {},
       {{"next", {0}}, {"removed", {0}}, {"marker", {0}}}},
      {"Simple placed at its own height, turned 0.1 s later, handed over 0.1 s after that",
       [](CheckPointSystem& c) {
         // Only x and z come from the checkpoint at (0, 0, 5): the player keeps the entry height
         // of 0.5, hence the final position (0, 0.5, 5). The object tasks below end at height 0
         // instead.
         c.PostionToCheckpoint = true;
         c.RotationToCheckpoint = true;
       },
       {{"moved", {0}}, {"turned", {0.1}}, {"next", {0.2}}, {"removed", {0.2}}, {"marker", {0.2}}},
       1,
       {0, 0.5f, 5}},
      {"ObjectiveTask None: reported and handed over at once",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::ObjectiveTask;
         c.ObjectiveName = "Pick";
       },
       {{"reported", {0}}, {"next", {0}}, {"removed", {0}}, {"marker", {0}}}},
      {"PickORPlace: placed, turned at 0.35, animated at 0.7, swapped at 1.7, reported at 2",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::ObjectiveTask;
         c.objectiveTaskType = ObjectiveTaskType::PickORPlace;
         c.ObjectiveName = "Pick";
         c.ObjectiveCompletionDelay = 2;
         // Counted from the start of the animation, not from the firing: 0.7 + 1 gives the swap at
         // 1.7, still ahead of the report at 2.
         c.ActionDelay = 1;
         c.PostionToCheckpoint = true;
         c.RotationToCheckpoint = true;
         c.ActionAnimationName = "Pick";
         c.BeforeActionObject = c.engine().findPath("Level/Props/Cup");
         c.AfterActionObject = c.engine().findPath("Level/Props/CupInHand");
       },
       {{"marker", {0}}, {"moved", {0}}, {"turned", {0.35}}, {"action", {0.7}}, {"swapped", {1.7}}, {"cup", {1.7}},
        {"reported", {2}}, {"next", {2}}, {"removed", {2}}},
       3,
       {0, 0, 5}},
      {"PickORPlace reported before its swap time: the objects are never swapped",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::ObjectiveTask;
         c.objectiveTaskType = ObjectiveTaskType::PickORPlace;
         c.ObjectiveName = "Pick";
         // The report at 1 removes the checkpoint before the swap, due at 0.7 + 1 = 1.7. "swapped"
         // and "cup" are left out of the changes, and the horizon of 3 runs past 1.7, so a late
         // swap would fail the row.
         c.ObjectiveCompletionDelay = 1;
         c.ActionDelay = 1;
         c.PostionToCheckpoint = true;
         c.RotationToCheckpoint = true;
         c.ActionAnimationName = "Pick";
         c.BeforeActionObject = c.engine().findPath("Level/Props/Cup");
         c.AfterActionObject = c.engine().findPath("Level/Props/CupInHand");
       },
       {{"marker", {0}}, {"moved", {0}}, {"turned", {0.35}}, {"action", {0.7}}, {"reported", {1}}, {"next", {1}},
        {"removed", {1}}},
       3,
       {0, 0, 5}},
      {"OnlyAnimation: moved although PostionToCheckpoint is off, turned and cross-faded at once",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::ObjectiveTask;
         c.objectiveTaskType = ObjectiveTaskType::OnlyAnimation;
         c.ObjectiveName = "Pick";
         c.ObjectiveCompletionDelay = 1.5f;
         c.RotationToCheckpoint = true;
         c.ActionAnimationName = "Pick";
       },
       {{"marker", {0}}, {"moved", {0}}, {"turned", {0}}, {"action", {0}}, {"reported", {1.5}}, {"next", {1.5}},
        {"removed", {1.5}}},
       3,
       {0, 0, 5}},
      {"Cutscene: on with the controls away for waitTime",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::Cutscene;
         c.waitTime = 2;
         c.inGameCutScene = c.engine().findPath("Level/Props/CutScene");
       },
       {{"controls", {0, 2}}, {"cutscene", {0, 2}}, {"next", {2}}, {"removed", {2}}, {"marker", {2}}}},
      {"Dialogue: countdown stopped and restarted, the dialogue removed after dialoguetime",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::Dialogue;
         c.dialoguetime = 3;
         c.dialogueinput = c.engine().findPath("Level/Props/Dialogue");
       },
       {{"controls", {0, 3}}, {"dialogue", {0, 3}}, {"timer", {0, 3}}, {"marker", {0}}, {"next", {3}},
        {"removed", {3}}}},
      {"Dialogue with usetimer: the countdown stays stopped",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::Dialogue;
         c.dialoguetime = 1;
         // Leaves "timer" with the single flip at 0. The horizon of 2 watches for another second
         // after the hand-over, where a restart would show as a second flip.
         c.usetimer = true;
         c.dialogueinput = c.engine().findPath("Level/Props/Dialogue");
       },
       {{"controls", {0, 1}}, {"dialogue", {0, 1}}, {"timer", {0}}, {"marker", {0}}, {"next", {1}}, {"removed", {1}}},
       2},
      {"Dialogue in a level without a countdown: none is started after it",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::Dialogue;
         c.dialoguetime = 1;
         c.dialogueinput = c.engine().findPath("Level/Props/Dialogue");
         // Takes effect because the setup runs before the frame in which the level starts. "timer"
         // is not among the changes, so any flip of it fails the row.
         c.engine().findPath("Level")->getComponent<LevelManager>()->isTimeTrial = false;
       },
       {{"controls", {0, 1}}, {"dialogue", {0, 1}}, {"marker", {0}}, {"next", {1}}, {"removed", {1}}},
       2},
      {"animation: parameter and cross-fade after timebeforeanim, hand-over after timeafteranim more",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::animation;
         c.timebeforeanim = 1;
         // Runs on from timebeforeanim rather than from the firing: 1 + 2 puts the hand-over, and
         // the return of the controls, at 3.
         c.timeafteranim = 2;
         c.paraname = "sit";
         c.val = true;
         c.animationname = "Wave";
         c.layerno = 1;
       },
       {{"controls", {0, 3}}, {"sit", {1}}, {"wave", {1}}, {"next", {3}}, {"removed", {3}}, {"marker", {3}}}},
      {"animation without a parameter: only the cross-fade",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::animation;
         // With timebeforeanim left at its default the cross-fade comes at 0, and with no paraname
         // "sit" must not change.
         c.timeafteranim = 1;
         c.animationname = "Wave";
         c.layerno = 1;
       },
       {{"controls", {0, 1}}, {"wave", {0}}, {"next", {1}}, {"removed", {1}}, {"marker", {1}}},
       2},
      {"fader: covered at once, handed over as the screen uncovers 1 s later",
       [](CheckPointSystem& c) { c.checkPointType = CheckPoint::fader; },
       {{"fadeIn", {0}}, {"fadeOut", {1}}, {"next", {1}}, {"removed", {1}}, {"marker", {1}}},
       2},
      {"waiting: hands over after waittimeval",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::waiting;
         c.waittimeval = 0.5f;
       },
       {{"next", {0.5}}, {"removed", {0.5}}, {"marker", {0.5}}},
       1},
      {"SetActive: objects switched in order, next checkpoint in the same step",
       [](CheckPointSystem& c) {
         c.checkPointType = CheckPoint::SetActive;
         // Lamp has to begin inactive and Cup active, since switching an object to the state it
         // already has would leave no flip to time.
         c.Objects = {{c.engine().findPath("Level/Props/Lamp"), true}, {c.engine().findPath("Level/Props/Cup"), false}};
       },
       {{"lamp", {0}}, {"cup", {0}}, {"next", {0}}, {"removed", {0}}, {"marker", {0}}},
       1},
  };

  // Each row loads the scene afresh, so nothing a checkpoint removed or switched carries over to
  // the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    load([&] {
      CheckPointSystem* c = cp(0);
      c->AutoAction = true;
      row.setup(*c);
    });
    run.seconds(2.2);  // the opening fades are over: the start uncovering and the level opening
    player()->setPosition(kEntry);
    // Marks again after the opening, so that its fade lines cannot satisfy the fade probes. No
    // frame runs between placing the player and this mark, so the trigger line is sure to fall
    // after it.
    mark();

    auto probe = probes();
    std::map<std::string, bool> last;
    // The baseline is read with the player already at the entry point, so "moved" starts out false
    // and getting there is not counted as a change.
    for (auto& [name, read] : probe) last[name] = read();
    std::map<std::string, Times> seen;
    double firedAt = -1;
    // At most 480 frames, or 8 s, which bounds the wait if the checkpoint never fires; normally
    // the horizon ends the loop.
    for (int frame = 0; frame < 60 * 8; ++frame) {
      run.frames(1);
      double now = run.engine().time().time();
      // Set before the probes are read, so whatever changes in the firing frame is timed at 0.
      if (firedAt < 0 && count("In Trigger Enter with right player Player") > 0) firedAt = now;
      for (auto& [name, read] : probe) {
        bool v = read();
        // A change before the firing is stored as -1, which the lower bound below rejects for any
        // expected time.
        if (v != last[name]) seen[name].push_back(firedAt < 0 ? -1 : now - firedAt);
        last[name] = v;
      }
      if (firedAt >= 0 && now - firedAt > row.horizon) break;
    }
    ASSERT_GE(firedAt, 0) << "the checkpoint never fired";

    for (auto& [name, times] : seen) {
      auto expected = row.changes.find(name);
      ASSERT_NE(expected, row.changes.end()) << name << " changed, first at " << times.front() << " s";
      // Must stop the test on a mismatch, because the loop below indexes the expected times by the
      // position of the seen ones.
      ASSERT_EQ(times.size(), expected->second.size()) << name;
      for (std::size_t i = 0; i < times.size(); ++i) {
        // Due times fall on the first frame at or after them.
        EXPECT_GE(times[i], expected->second[i] - 1e-6) << name << " change " << i;
        // For an expected 0.35 the window is 0.35 to about 0.367, so frame 21 or 22 after the
        // firing passes. The 1e-6 absorbs rounding in the clock.
        EXPECT_LE(times[i], expected->second[i] + kFrame + 1e-6) << name << " change " << i;
      }
    }
    // The loop above visits only probes that changed, so an expected change that never came has to
    // be looked for from the row's side.
    for (auto& [name, times] : row.changes)
      EXPECT_TRUE(seen.count(name) || times.empty()) << name << " never changed";
    EXPECT_EQ(player()->position(), row.finalPosition);
    // CP1 active and CP2 still inactive shows that the chain advanced by exactly one checkpoint.
    EXPECT_TRUE(active("Level/Chain/CP1"));
    EXPECT_FALSE(active("Level/Chain/CP2"));
  }
}

}  // namespace
}  // namespace checkpoints::test
