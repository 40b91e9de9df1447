#pragma once
// An animation controller. Its controller, set in the scene, declares named parameters (bool,
// int, float, trigger) with their initial values, and layers of states. Each layer has one current
// state and may be cross-fading to another over a fixed time. Game code plays a state at once,
// cross-fades to one, or sets parameters; transitions declared in the controller then move a layer
// on when their conditions hold (and, if they ask, once the state has run to its exit time).
//
// Rules the game relies on:
// - A trigger stays set until a transition that tests it fires; that transition clears it.
// - Bool and trigger parameters may be set either way (a trigger is a bool that a transition
//   clears). Setting a parameter the controller does not declare, or an int as a float, writes
//   one warning per parameter name and changes nothing.
// - Layers move on in the frame update, by the frame's game time, while the component is enabled
//   and its object active; disabling it holds every layer where it is (parameters may still be set).
// - Layer -1 in Play and CrossFade means the first layer that has the state.
//
// Headless nothing moves: the states, fades and parameters are what the game and its checks read,
// and what a window front end would pose a model with.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ls {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
// How a transition condition tests its parameter.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;  // If / IfNot for bools and triggers
  float threshold = 0;                                     // for Greater, Less, Equals, NotEqual
};

struct AnimatorTransition {
  std::string from;      // a state of the layer; empty: from any state (never to the current one)
  std::string to;
  float duration = 0;    // cross-fade time in seconds
  bool hasExitTime = false;
  float exitTime = 1;    // normalized time of `from` the transition waits for, if hasExitTime
  std::vector<AnimatorCondition> conditions;  // all must hold
};

struct AnimatorStateSpec {
  std::string name;
  float length = 1;  // seconds of one run of the state's motion
  bool loop = true;
  // A state may hold its object in a local pose (a door swung open): the object takes the pose
  // while the state plays and blends between poses over a cross-fade, so colliders move with it.
  bool pose = false;
  Vec3 position{};   // local position of the pose
  Vec3 rotation{};   // local Euler angles of the pose, degrees
  std::string target{};  // the part that takes the pose: a descendant by path ("Hinge"); empty: the object itself
};

struct AnimatorLayer {
  std::string name;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorStateSpec> states;
  std::vector<AnimatorTransition> transitions;
};

// What an Animator plays: its parameters and layers (checked when the scene is read).
struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
};

class Animator final : public Component {
 public:
  static void reflect(TypeBuilder<Animator>& t);
  // Keep the current time of a state that is already playing (Play's default).
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  // parameters
  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  [[nodiscard]] bool GetBool(const std::string& name) const;  // also reads a trigger
  [[nodiscard]] int GetInteger(const std::string& name) const;
  [[nodiscard]] float GetFloat(const std::string& name) const;
  [[nodiscard]] bool hasParameter(const std::string& name) const;
  // Get the declared type of a parameter, or nothing when it is not declared.
  [[nodiscard]] std::optional<AnimatorParameterType> parameterType(const std::string& name) const;

  // states
  // Switch a layer to `state` at once, without a cross-fade, at `normalizedTime` (0: its start;
  // kKeepTime: the start, or the current time when the state already plays).
  void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
  // Cross-fade a layer to `state` over `seconds` of game time (fixed time, not a fraction of the
  // state's length).
  void CrossFade(const std::string& state, int layer, float seconds);
  void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = -1);
  // The two cross-fades take their numbers in opposite orders; a call must match one exactly.
  template <class A, class B>
  void CrossFade(const std::string&, A, B) = delete;
  template <class A, class B>
  void CrossFadeInFixedTime(const std::string&, A, B) = delete;

  // reading the layers
  [[nodiscard]] int layerCount() const;
  [[nodiscard]] int layerIndex(const std::string& name) const;  // -1 when no layer has that name
  // "" for a missing layer; the name stands while the controller does
  [[nodiscard]] const std::string& currentState(int layer) const;
  [[nodiscard]] std::string nextState(int layer) const;         // the cross-fade target, "" when none
  [[nodiscard]] bool isInTransition(int layer) const;
  [[nodiscard]] float normalizedTime(int layer) const;          // runs of the current state so far

  // the controller
  [[nodiscard]] const AnimatorController& controller() const { return controller_; }
  // Use another controller: parameters and layers start again from its initial values.
  void setController(AnimatorController controller);

  void onUpdate() override;

 private:
  struct Param {
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  // A transition with its names looked up once, when the controller is built: each state is known
  // by the first state of its layer with its name, as names are compared.
  struct Link {
    static constexpr int kAnyState = -1, kNoState = -2;  // no state of the layer has the name
    int from = kAnyState;
    int to = kNoState;
    uint32_t firstCondition = 0;  // its conditions' parameters start there in conditionParams_
  };
  struct Layer {
    int current = -1;
    float time = 0;  // normalized, counting runs: 2.5 is halfway through the third
    int next = -1;
    float nextTime = 0;
    float fadeDuration = 0;
    float fadeElapsed = 0;
  };

  void build() const;
  [[nodiscard]] Param* param(const std::string& name, const char* call, AnimatorParameterType wanted) const;
  void warnOnce(const std::string& name, const std::string& message) const;
  [[nodiscard]] int stateIndex(int layer, const std::string& state) const;
  // Find the layer and state for a Play or CrossFade; false (with a warning) when there is none.
  bool target(const std::string& state, int& layer, int& index, const char* call) const;
  [[nodiscard]] bool conditionsHold(const AnimatorTransition& t, const Link& link) const;
  void advance(int layer, float dt);
  void applyPose(int layer);
  [[nodiscard]] GameObject* part(int layer, int state);  // the object a state's pose moves
  void startTransition(int layer, const AnimatorTransition& t, const Link& link);
  void playNamed(const std::string& state) { Play(state); }

  AnimatorController controller_;
  mutable bool built_ = false;
  mutable std::vector<Param> params_;  // one per declared parameter, in order
  mutable std::vector<Layer> layers_;
  mutable std::vector<std::vector<int>> stateIds_;  // by layer and state: the first state of that name
  mutable std::vector<std::vector<Link>> links_;    // by layer and transition
  mutable std::vector<int> conditionParams_;        // the declared parameter's index, -1 when none
  // The parts the pose states move, by layer and state, found again once the hierarchy changed.
  struct Part {
    uint64_t found = 0;  // the hierarchy's version when found
    Ref<GameObject> object;
    Quat rotation;  // the pose's, turned from its angles once: a held pose is set every frame
  };
  mutable std::vector<std::vector<Part>> parts_;
  mutable std::set<std::string> warned_;
};

}  // namespace ls
