#pragma once
// The bot's insides, shared by its files: the menus and the timeline (Autoplay.cpp, Menus.cpp),
// one level's loop and checkpoints (Level.cpp), walking (Walking.cpp), driving (Driving.cpp), and
// one file per mini-game it knows how to play (MiniGame.h).

#include "app/Autoplay.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ls {

class Button;
class Collider;

namespace autoplay {

constexpr double kMaxLevelSeconds = 900;  // game time a level may take before the bot gives up
constexpr double kMaxMenuSeconds = 30;    // for menus and loading screens
constexpr double kReaction = 0.25;        // a person's pause before pressing what just appeared

inline std::string clock(double seconds) {
  int m = static_cast<int>(seconds / 60);
  return fmt::format("{:02d}:{:04.1f}", m, seconds - m * 60);
}

inline Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// The angle from `from` to `to` about the vertical axis, degrees; positive turns clockwise seen
// from above (to the right).
inline float signedYaw(Vec3 from, Vec3 to) {
  float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
  float d = (b - a) * kRad2Deg;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

inline bool insideXZ(const Bounds& b, Vec3 p, float shrink) {
  return p.x > b.min.x + shrink && p.x < b.max.x - shrink && p.z > b.min.z + shrink && p.z < b.max.z - shrink;
}

// The union of a checkpoint's trigger volumes (a small box round it when it has none).
Bounds triggerBounds(GameObject& cp);

class MiniGamePlay;

// What is on screen this frame, gathered once for all the mini-game players: the buttons and the
// components of the active objects, in scene order.
struct Seen {
  uint64_t version = 0;  // the hierarchy's, when seen
  std::vector<Button*> buttons;
  std::vector<Component*> components;
  // The components of each class asked for (see ofType<T>), found once per sight, by the class's
  // slot: the players ask every frame, and a slot needs no hashing of the class's name.
  struct OfType {
    bool found = false;
    std::vector<void*> list;  // each as that class
  };
  std::vector<OfType> ofType;
  [[nodiscard]] static std::size_t newSlot() {
    static std::size_t slots = 0;
    return slots++;
  }
  template <class T>
  [[nodiscard]] static std::size_t slotOf() {
    static const std::size_t slot = newSlot();
    return slot;
  }
};

// What the bot knows of the level it is playing.
struct Play {
  Ref<LevelManager> lm;
  Ref<HUD_PopupManager> hud;
  int completed = 0;
  float lastTimer = 0;
  double startPress = -1;
  double endAt = -1;
  bool success = false;
  std::vector<Vec3> path;
  std::size_t waypoint = 0;
  Vec3 planGoal;
  double plannedAt = -100;
  Vec3 lastPos;
  double progressAt = 0;
  double reverseUntil = -1;
  double appeared = -1;      // when the button now on screen first showed
  Ref<GameObject> exitFrom;  // an Exit checkpoint the player has entered and must leave
  Vec3 entry;                // where the player stood before entering the current checkpoint
  Vec3 exitTarget;           // where it walks to leave that Exit checkpoint
  std::string pathError;     // why the last plan found no way, said once
  std::vector<std::unique_ptr<MiniGamePlay>> games;  // one player per mini-game the bot knows
  std::string failure;       // set by a mini-game player that cannot go on: the level ends "stuck"
};

}  // namespace autoplay

struct Autoplay::Impl {
  using Play = autoplay::Play;

  Runner& run;
  Engine& eng;
  std::ostream& out;
  double gameSeconds = 0;

  autoplay::Seen seen;

  Impl(Runner& r, std::ostream& o) : run(r), eng(r.engine()), out(o) {}

  // Get what is on screen now (gathered at most once a frame).
  autoplay::Seen& sight();

  double now() const { return eng.time().time(); }
  void step();
  bool press(Button* b);

  // Find a button whose click is bound to `op` (and, when given, with that whole-number argument).
  Button* boundButton(const std::string& op, std::optional<int> arg = std::nullopt);

  // Wait (up to `seconds` of game time) until `pred` holds; false on time-out.
  template <class Pred>
  bool waitFor(Pred pred, double seconds) {
    double until = now() + seconds;
    while (!pred()) {
      if (now() > until) return false;
      step();
    }
    return true;
  }

  bool pressWhenPossible(const std::string& op, std::optional<int> arg = std::nullopt,
                         double seconds = autoplay::kMaxMenuSeconds);

  // A line of the level's timeline, stamped with the time since the start press.
  void say(Play& p, const std::string& line);

  // menus (Menus.cpp)
  bool toLevelSelection();
  std::string startLevel(int n);

  // a level (Level.cpp)
  GameObject* levelRoot(int n);
  bool hasSomethingToPlay(GameObject* root);
  GameObject* player(Play& p) { return p.lm ? p.lm->Player.get() : nullptr; }
  GameObject* car(Play& p) { return p.lm ? p.lm->Playervehicle.get() : nullptr; }
  void report(Play& p);
  LevelOutcome playLevel(int n);
  bool pressAfterReaction(Play& p, Button* b);
  void act(Play& p);

  // walking (Walking.cpp)
  void setStick(Play& p, float x, float y);
  void plan(Play& p, Vec3 from, Vec3 goal, bool driving);
  bool walkTo(Play& p, Vec3 goal, float near);
  bool walkUpToCar(Play& p);

  // driving (Driving.cpp)
  void setPedals(Play& p, float throttle, float steer, float brake);
  bool driveTo(Play& p, Vec3 goal, const Bounds& stopIn);
};

}  // namespace ls
