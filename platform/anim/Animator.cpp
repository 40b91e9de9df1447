/*
 * Runs layered state machines for a component and moves the objects whose states hold a pose. A
 * controller comes from the scene, where ControllerType refuses one whose names do not fit
 * together, or from setController. On first use build() turns it into run-time values and indices.
 * The frame update then takes the layers in turn: advance() moves the times, ends a fade or starts
 * a transition, and applyPose() writes the outcome to the part. Game calls change the same
 * parameters and layers in between. Code that reads params_, layers_ or the index tables needs
 * build() to have run first.
 */
#include "platform/anim/Animator.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneReader.h"
#include "platform/core/NumberText.h"
#include "platform/core/Time.h"

#include <nlohmann/json.hpp>

#include <cmath>

// Scene-file messages name these types without the namespace.
using AnimatorParameterType = ls::AnimatorParameterType;
using AnimatorConditionMode = ls::AnimatorConditionMode;
using AnimatorParameter = ls::AnimatorParameter;
using AnimatorCondition = ls::AnimatorCondition;
using AnimatorTransition = ls::AnimatorTransition;
using AnimatorStateSpec = ls::AnimatorStateSpec;
using AnimatorLayer = ls::AnimatorLayer;
using AnimatorController = ls::AnimatorController;

// The quoted words are the spellings used in scene files, so changing one makes existing scenes
// unreadable; the enum's own names can change freely.
LS_ENUM(AnimatorParameterType, {"Float", ls::AnimatorParameterType::Float}, {"Int", ls::AnimatorParameterType::Int},
        {"Bool", ls::AnimatorParameterType::Bool}, {"Trigger", ls::AnimatorParameterType::Trigger});
LS_ENUM(AnimatorConditionMode, {"If", ls::AnimatorConditionMode::If}, {"IfNot", ls::AnimatorConditionMode::IfNot},
        {"Greater", ls::AnimatorConditionMode::Greater}, {"Less", ls::AnimatorConditionMode::Less},
        {"Equals", ls::AnimatorConditionMode::Equals}, {"NotEqual", ls::AnimatorConditionMode::NotEqual});
// The quoted keys tie scene data to members in the same way. ControllerType hands its reading,
// parsing, showing and copying to these records, so a member left out here takes no part in any of
// them.
LS_RECORD(AnimatorParameter, .field("name", &ls::AnimatorParameter::name)
                                     .field("type", &ls::AnimatorParameter::type)
                                     .field("defaultFloat", &ls::AnimatorParameter::defaultFloat)
                                     .field("defaultInt", &ls::AnimatorParameter::defaultInt)
                                     .field("defaultBool", &ls::AnimatorParameter::defaultBool));
LS_RECORD(AnimatorCondition, .field("parameter", &ls::AnimatorCondition::parameter)
                                     .field("mode", &ls::AnimatorCondition::mode)
                                     .field("threshold", &ls::AnimatorCondition::threshold));
LS_RECORD(AnimatorTransition, .field("from", &ls::AnimatorTransition::from)
                                      .field("to", &ls::AnimatorTransition::to)
                                      .field("duration", &ls::AnimatorTransition::duration)
                                      .field("hasExitTime", &ls::AnimatorTransition::hasExitTime)
                                      .field("exitTime", &ls::AnimatorTransition::exitTime)
                                      .field("conditions", &ls::AnimatorTransition::conditions));
LS_RECORD(AnimatorStateSpec, .field("name", &ls::AnimatorStateSpec::name)
                                     .field("length", &ls::AnimatorStateSpec::length)
                                     .field("loop", &ls::AnimatorStateSpec::loop)
                                     .field("pose", &ls::AnimatorStateSpec::pose)
                                     .field("position", &ls::AnimatorStateSpec::position)
                                     .field("rotation", &ls::AnimatorStateSpec::rotation)
                                     .field("target", &ls::AnimatorStateSpec::target));
LS_RECORD(AnimatorLayer, .field("name", &ls::AnimatorLayer::name)
                                 .field("defaultState", &ls::AnimatorLayer::defaultState)
                                 .field("states", &ls::AnimatorLayer::states)
                                 .field("transitions", &ls::AnimatorLayer::transitions));
LS_RECORD(AnimatorController, .field("parameters", &ls::AnimatorController::parameters)
                                      .field("layers", &ls::AnimatorController::layers));

namespace ls {
namespace {

// Gives the type's name for warnings and scene errors, spelled as in the scene file so that a
// designer can search for it.
const char* typeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Trigger: return "Trigger";
  }
  // Reached only by a value outside the enum. With no default case, a compiler can point out a
  // newly added type that has no name yet.
  return "?";
}

// Bools and triggers both keep their value in Param::b, which is why calls and conditions for one
// also accept the other.
bool isBoolish(AnimatorParameterType t) { return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger; }

// Joins the state names for error messages, so that states Idle and Walk give "Idle, Walk".
std::string stateNames(const AnimatorLayer& l) {
  std::string s;
  for (auto& st : l.states) s += (s.empty() ? "" : ", ") + st.name;
  return s;
}

// Finds a parameter by a linear search; the first match wins. The result points into c.parameters,
// which build() uses to work out an index, so it holds only while that vector is unchanged.
const AnimatorParameter* declared(const AnimatorController& c, const std::string& name) {
  for (auto& p : c.parameters)
    if (p.name == name) return &p;
  return nullptr;
}

bool hasState(const AnimatorLayer& l, const std::string& name) {
  for (auto& s : l.states)
    if (s.name == name) return true;
  return false;
}

// Reads a controller like any record, then checks that its names fit together, so that a bad
// controller is refused with the scene file rather than misbehaving in play.
class ControllerType final : public ValueType {
 public:
  [[nodiscard]] std::string name() const override { return "animator controller"; }
  void read(void* dst, const nlohmann::json& j, SceneReader& r) const override {
    // The cross-checks run only when reading added no errors of its own. Otherwise a half-read
    // controller would bring further complaints that merely follow from the first one. Errors from
    // earlier parts of the scene do not count, hence the comparison with the size before.
    std::size_t before = r.errors().size();
    typeOf<AnimatorController>().read(dst, j, r);
    if (r.errors().size() == before) check(*static_cast<AnimatorController*>(dst), r);
  }
  bool parse(void* dst, std::string_view text, Engine& engine, std::string& error) const override {
    return typeOf<AnimatorController>().parse(dst, text, engine, error);
  }
  [[nodiscard]] std::string show(const void* src) const override { return typeOf<AnimatorController>().show(src); }
  void copy(void* dst, const void* src, const ObjectMap& map) const override {
    typeOf<AnimatorController>().copy(dst, src, map);
  }

 private:
  // Reports every mismatch it finds instead of stopping at the first, so a designer can mend a
  // controller in one go. The results of r.at are kept in named variables because their scope
  // marks the place an error belongs to; the inner braces end one place before the next begins.
  static void check(const AnimatorController& c, SceneReader& r) {
    {
      auto sp = r.at("parameters");
      std::set<std::string> seen;
      for (std::size_t i = 0; i < c.parameters.size(); ++i) {
        auto si = r.at(i);
        const std::string& n = c.parameters[i].name;
        auto sn = r.at("name");
        if (n.empty()) r.error("a parameter needs a name");
        else if (!seen.insert(n).second) r.error("parameter \"" + n + "\" is declared twice");
      }
    }
    auto sl = r.at("layers");
    for (std::size_t li = 0; li < c.layers.size(); ++li) {
      auto si = r.at(li);
      const AnimatorLayer& l = c.layers[li];
      // Builds the label used in the messages below: index 1 with the name Arms gives: layer 1
      // ("Arms"). An unnamed layer is known by its index alone.
      std::string layer = "layer " + std::to_string(li) + (l.name.empty() ? "" : " (\"" + l.name + "\")");
      if (l.states.empty()) {
        auto ss = r.at("states");
        r.error(layer + " has no states");
        // Without states no name on this layer could match, so checking its transitions would only
        // repeat the same problem.
        continue;
      }
      {
        auto ss = r.at("states");
        std::set<std::string> seen;
        for (std::size_t k = 0; k < l.states.size(); ++k) {
          auto sk = r.at(k);
          const AnimatorStateSpec& s = l.states[k];
          if (s.name.empty()) r.error("a state needs a name");
          else if (!seen.insert(s.name).second) r.error("state \"" + s.name + "\" appears twice on " + layer);
          // Written as a negation so that NaN is refused too. advance() divides by the length, so
          // it has to be above zero.
          if (!(s.length > 0)) {
            auto sn = r.at("length");
            r.error("state \"" + s.name + "\" needs a length above 0 seconds, got " + formatNumber(s.length));
          }
        }
      }
      // An empty default is allowed and stands for the first state; build() resolves it.
      if (!l.defaultState.empty() && !hasState(l, l.defaultState)) {
        auto sd = r.at("defaultState");
        r.error("no state \"" + l.defaultState + "\" on " + layer + " (states: " + stateNames(l) + ")");
      }
      auto st = r.at("transitions");
      for (std::size_t ti = 0; ti < l.transitions.size(); ++ti) {
        auto sti = r.at(ti);
        const AnimatorTransition& t = l.transitions[ti];
        // An empty source means any state and passes, while the destination below has to name a
        // state of this same layer, since transitions do not cross layers.
        if (!t.from.empty() && !hasState(l, t.from)) {
          auto sf = r.at("from");
          r.error("no state \"" + t.from + "\" on " + layer + " (states: " + stateNames(l) + ")");
        }
        if (!hasState(l, t.to)) {
          auto sto = r.at("to");
          r.error("no state \"" + t.to + "\" on " + layer + " (states: " + stateNames(l) + ")");
        }
        // Zero is allowed and switches at once, through Play in CrossFade. The negated test also
        // catches NaN.
        if (!(t.duration >= 0)) {
          auto sd = r.at("duration");
          r.error("a cross-fade takes 0 seconds or more, got " + formatNumber(t.duration));
        }
        auto sc = r.at("conditions");
        for (std::size_t ci = 0; ci < t.conditions.size(); ++ci) {
          auto sci = r.at(ci);
          const AnimatorCondition& cond = t.conditions[ci];
          // Parameters belong to the controller and not to a layer, so conditions on different
          // layers may test the same one.
          const AnimatorParameter* p = declared(c, cond.parameter);
          if (!p) {
            auto spn = r.at("parameter");
            r.error("parameter \"" + cond.parameter + "\" is not declared");
            continue;
          }
          bool boolMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
          bool eqMode = cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual;
          // Bools and triggers take If and IfNot, ints take the four comparisons, and floats take
          // only Greater and Less. A float tested with Equals, for example, has boolMode false and
          // eqMode true, so it does not fit. conditionsHold() relies on these pairings when it
          // picks which member of Param to read.
          bool fits = isBoolish(p->type) ? boolMode : p->type == AnimatorParameterType::Int ? !boolMode : !boolMode && !eqMode;
          if (!fits) {
            auto sm = r.at("mode");
            r.error("parameter \"" + p->name + "\" of type " + typeName(p->type) + " cannot be tested with " +
                    typeOf<AnimatorConditionMode>().show(&cond.mode) +
                    (isBoolish(p->type) ? "; use If or IfNot"
                     : p->type == AnimatorParameterType::Int ? "; use Greater, Less, Equals or NotEqual"
                                                              : "; use Greater or Less"));
          }
        }
      }
    }
  }
};

}  // namespace

void Animator::reflect(TypeBuilder<Animator>& t) {
  // Static, so that this type object lives as long as the program. It stands in for the plain
  // record type of the field, which would read a controller without checking that its names agree.
  static ControllerType controllerType;
  t.field("controller", &Animator::controller_, controllerType)
      .op("Play", &Animator::playNamed)
      .op("SetTrigger", &Animator::SetTrigger)
      .op("ResetTrigger", &Animator::ResetTrigger)
      // A trigger or flag a script sets in its update moves the state machine in the same frame,
      // wherever the script sits: a tease that starts the cat's walk and the player's swing starts
      // both at once.
      .updateRank(update_rank::kAnimation);
}
LS_REGISTER_COMPONENT(Animator);

// ---- building ----

void Animator::build() const {
  if (built_) return;
  built_ = true;
  params_.clear();
  // Kept in the order of controller_.parameters, because param() and startTransition() use one
  // index for both vectors.
  for (auto& p : controller_.parameters) params_.push_back(Param{p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
  layers_.assign(controller_.layers.size(), Layer{});
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& l = controller_.layers[i];
    int start = l.defaultState.empty() ? 0 : stateIndex(static_cast<int>(i), l.defaultState);
    // A layer without states gets -1, which the other methods take as nothing to play. A default
    // name that matches no state gives -1 from stateIndex and is raised to 0, the first state.
    layers_[i].current = l.states.empty() ? -1 : std::max(start, 0);
  }
  // The names the transitions go by, as indices: they are looked at every frame.
  auto parameterIndex = [&](const std::string& name) {
    const AnimatorParameter* p = declared(controller_, name);
    // The distance from the start of the vector is the index, since declared() returns a pointer
    // into it.
    return p ? static_cast<int>(p - controller_.parameters.data()) : -1;
  };
  parts_.assign(controller_.layers.size(), {});
  // Every state gets an entry, with or without a pose, so that parts_ can be indexed by state.
  for (std::size_t i = 0; i < controller_.layers.size(); ++i)
    for (auto& s : controller_.layers[i].states) parts_[i].push_back({0, nullptr, Quat::euler(s.rotation)});
  stateIds_.assign(controller_.layers.size(), {});
  links_.assign(controller_.layers.size(), {});
  conditionParams_.clear();
  for (std::size_t i = 0; i < controller_.layers.size(); ++i) {
    const AnimatorLayer& l = controller_.layers[i];
    // Names become the index of the first state that carries them, so comparing two ints gives the
    // same answer as comparing the names. A name that is not on the layer becomes kNoState, which
    // no current state equals.
    auto id = [&](const std::string& name) {
      const int s = stateIndex(static_cast<int>(i), name);
      return s < 0 ? Link::kNoState : s;
    };
    for (auto& s : l.states) stateIds_[i].push_back(id(s.name));
    for (auto& t : l.transitions) {
      // All conditions share one flat list, and a link notes where its own begin. If the first
      // transition has two conditions and the second has one, they start at 0 and 2 and the list
      // ends with three entries. The start must therefore be taken before the conditions are
      // appended.
      links_[i].push_back(
          {t.from.empty() ? Link::kAnyState : id(t.from), id(t.to), static_cast<uint32_t>(conditionParams_.size())});
      for (auto& cond : t.conditions) conditionParams_.push_back(parameterIndex(cond.parameter));
    }
  }
}

// Restarts everything, so set parameters, running fades and state times are lost, and a reference
// from currentState() no longer holds. The controller does not pass through ControllerType's
// checks here, so the caller has to give states a length above 0.
void Animator::setController(AnimatorController controller) {
  controller_ = std::move(controller);
  built_ = false;
  warned_.clear();
  build();
}

// ---- parameters ----

void Animator::warnOnce(const std::string& name, const std::string& message) const {
  // Game code sets parameters every frame; one warning per name tells the designer enough.
  if (!warned_.insert(name).second) return;
  log().warningf("animator: [{}] {}", gameObject().path(), message);
}

// Looks up the live value behind all the Set and Get calls. It returns null after a warning when
// the name is unknown or the type does not fit; the callers then change nothing or return false or
// 0. The pointer stays good until the next build.
Animator::Param* Animator::param(const std::string& name, const char* call, AnimatorParameterType wanted) const {
  build();
  for (std::size_t i = 0; i < params_.size(); ++i) {
    if (controller_.parameters[i].name != name) continue;
    Param& p = params_[i];
    bool fits = p.type == wanted || (isBoolish(p.type) && isBoolish(wanted));
    if (!fits) {
      warnOnce(name, std::string(call) + ": parameter \"" + name + "\" is of type " + typeName(p.type) + ", not " +
                         typeName(wanted));
      return nullptr;
    }
    return &p;
  }
  warnOnce(name, std::string(call) + ": parameter \"" + name + "\" does not exist");
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Param* p = param(name, "SetBool", AnimatorParameterType::Bool)) p->b = value;
}

void Animator::SetInteger(const std::string& name, int value) {
  if (Param* p = param(name, "SetInteger", AnimatorParameterType::Int)) p->i = value;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (Param* p = param(name, "SetFloat", AnimatorParameterType::Float)) p->f = value;
}

void Animator::SetTrigger(const std::string& name) {
  // On a plain bool this sets it to true for good, because startTransition() clears only
  // parameters declared as triggers.
  if (Param* p = param(name, "SetTrigger", AnimatorParameterType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
  if (Param* p = param(name, "ResetTrigger", AnimatorParameterType::Trigger)) p->b = false;
}

bool Animator::GetBool(const std::string& name) const {
  const Param* p = param(name, "GetBool", AnimatorParameterType::Bool);
  return p && p->b;
}

int Animator::GetInteger(const std::string& name) const {
  const Param* p = param(name, "GetInteger", AnimatorParameterType::Int);
  return p ? p->i : 0;
}

float Animator::GetFloat(const std::string& name) const {
  const Param* p = param(name, "GetFloat", AnimatorParameterType::Float);
  return p ? p->f : 0;
}

// This and parameterType read the controller itself, so they need no build and give no warning,
// which makes them the way to ask before setting.
bool Animator::hasParameter(const std::string& name) const { return declared(controller_, name) != nullptr; }

std::optional<AnimatorParameterType> Animator::parameterType(const std::string& name) const {
  const AnimatorParameter* p = declared(controller_, name);
  if (!p) return std::nullopt;
  return p->type;
}

// ---- states ----

int Animator::layerCount() const { return static_cast<int>(controller_.layers.size()); }

int Animator::layerIndex(const std::string& name) const {
  for (std::size_t i = 0; i < controller_.layers.size(); ++i)
    if (controller_.layers[i].name == name) return static_cast<int>(i);
  return -1;
}

// Returns the first state with the name, or -1 for a bad layer or an unknown name. It must not
// call build(), which uses it while filling the tables.
int Animator::stateIndex(int layer, const std::string& state) const {
  if (layer < 0 || layer >= layerCount()) return -1;
  const auto& states = controller_.layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

// On success layer and index are both valid, with a layer of -1 replaced by the one found. Unlike
// the parameter warnings, these are logged on every failed call.
bool Animator::target(const std::string& state, int& layer, int& index, const char* call) const {
  build();
  if (layer == -1) {
    for (int l = 0; l < layerCount(); ++l)
      if ((index = stateIndex(l, state)) >= 0) {
        layer = l;
        return true;
      }
    log().warningf("animator: [{}] {}: no layer has a state \"{}\"", gameObject().path(), call, state);
    return false;
  }
  if (layer < 0 || layer >= layerCount()) {
    log().warningf("animator: [{}] {}(\"{}\"): no layer {} (it has {})", gameObject().path(), call, state, layer,
                   layerCount());
    return false;
  }
  index = stateIndex(layer, state);
  if (index < 0) {
    const AnimatorLayer& l = controller_.layers[static_cast<std::size_t>(layer)];
    log().warningf("animator: [{}] {}: no state \"{}\" on layer {} (states: {})", gameObject().path(), call, state, layer,
                   stateNames(l));
    return false;
  }
  return true;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  int index = -1;
  if (!target(state, layer, index, "Play")) return;
  Layer& l = layers_[static_cast<std::size_t>(layer)];
  // Whether the state already plays has to be settled before the fields are overwritten. A state
  // that is fading out does not count, so playing it again starts it from 0.
  bool same = l.current == index && l.next < 0;
  l.current = index;
  // Drops a fade in progress; its target never becomes current.
  l.next = -1;
  // kKeepTime is minus infinity, so it has to be compared before the finite test below, which
  // turns NaN and the infinities into 0. Other times are taken as given: 2.5 starts halfway
  // through the third run.
  if (normalizedTime == kKeepTime)
    l.time = same ? l.time : 0;
  else
    l.time = std::isfinite(normalizedTime) ? normalizedTime : 0;
}

void Animator::CrossFade(const std::string& state, int layer, float seconds) {
  int index = -1;
  if (!target(state, layer, index, "CrossFade")) return;
  // Covers zero, negative and NaN durations, so fadeDuration is above 0 whenever a fade runs. The
  // explicit 0 restarts the state even when it already plays, where kKeepTime would not.
  if (!(seconds > 0)) {
    Play(state, layer, 0);
    return;
  }
  Layer& l = layers_[static_cast<std::size_t>(layer)];
  // Only the target side is set; the current state plays on underneath. Starting a fade during
  // another one replaces it, and the layer then fades from its current state, not from the dropped
  // target.
  l.next = index;
  l.nextTime = 0;
  l.fadeDuration = seconds;
  l.fadeElapsed = 0;
}

void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int layer) { CrossFade(state, layer, seconds); }

const std::string& Animator::currentState(int layer) const {
  // Returning a reference needs a string that outlives the call, also when there is no state to
  // name.
  static const std::string none;
  build();
  if (layer < 0 || layer >= layerCount() || layers_[static_cast<std::size_t>(layer)].current < 0) return none;
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  return controller_.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(l.current)].name;
}

std::string Animator::nextState(int layer) const {
  build();
  if (layer < 0 || layer >= layerCount() || layers_[static_cast<std::size_t>(layer)].next < 0) return {};
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  return controller_.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(l.next)].name;
}

// Rests on states having non-empty names, which the scene check requires.
bool Animator::isInTransition(int layer) const { return !nextState(layer).empty(); }

// During a fade this is still the time of the state being left; the target's time takes over when
// the fade ends.
float Animator::normalizedTime(int layer) const {
  build();
  if (layer < 0 || layer >= layerCount()) return 0;
  return layers_[static_cast<std::size_t>(layer)].time;
}

// ---- the frame update ----

bool Animator::conditionsHold(const AnimatorTransition& t, const Link& link) const {
  for (std::size_t k = 0; k < t.conditions.size(); ++k) {
    const AnimatorCondition& c = t.conditions[k];
    const int declaredAt = conditionParams_[link.firstCondition + k];
    // An undeclared parameter blocks its transition, whichever mode tests it.
    if (declaredAt < 0) return false;
    const Param& p = params_[static_cast<std::size_t>(declaredAt)];
    float v = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = p.b; break;
      case AnimatorConditionMode::IfNot: ok = !p.b; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      // Equality is tested between whole numbers, so the threshold is cut to an int: 2.0 matches
      // the value 2.
      case AnimatorConditionMode::Equals: ok = p.i == static_cast<int>(c.threshold); break;
      case AnimatorConditionMode::NotEqual: ok = p.i != static_cast<int>(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears the triggers before fading. Parameters are shared by all layers and layers advance in
// order, so a trigger used on layer 0 is already gone when layer 1 is looked at in the same frame.
// Triggers the transition did not test stay set.
void Animator::startTransition(int layer, const AnimatorTransition& t, const Link& link) {
  // The transition uses up the triggers it tested.
  for (std::size_t k = 0; k < t.conditions.size(); ++k)
    if (const int at = conditionParams_[link.firstCondition + k];
        at >= 0 && controller_.parameters[static_cast<std::size_t>(at)].type == AnimatorParameterType::Trigger)
      params_[static_cast<std::size_t>(at)].b = false;
  CrossFade(t.to, layer, t.duration);
}

void Animator::advance(int layer, float dt) {
  Layer& l = layers_[static_cast<std::size_t>(layer)];
  const AnimatorLayer& layerDef = controller_.layers[static_cast<std::size_t>(layer)];
  if (l.current < 0) return;
  auto length = [&](int s) { return layerDef.states[static_cast<std::size_t>(s)].length; };
  // Time is counted in runs: with a length of 0.5 seconds, a frame of 0.1 adds 0.2. It is not
  // wrapped at 1, so exit times above 1 wait for later runs.
  l.time += dt / length(l.current);
  if (l.next >= 0) {
    l.nextTime += dt / length(l.next);
    l.fadeElapsed += dt;
    // The small margin keeps rounding in the summed frame times from delaying the end of a fade by
    // a frame.
    if (l.fadeElapsed + 1e-6f >= l.fadeDuration) {
      l.current = l.next;
      // The target has been running since the fade began, so it carries on from there. After a
      // fade of 0.25 seconds into a state 1 second long it stands at about 0.25, not at 0.
      l.time = l.nextTime;
      l.next = -1;
    }
    // No transition is looked at while a fade runs, nor in the frame that ends it; the next frame
    // is the first to test them.
    return;
  }
  const int current = stateIds_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(l.current)];
  const std::vector<Link>& links = links_[static_cast<std::size_t>(layer)];
  // The declared order is the priority: the first transition that passes wins, and a layer starts
  // at most one per frame.
  for (std::size_t k = 0; k < layerDef.transitions.size(); ++k) {
    const AnimatorTransition& t = layerDef.transitions[k];
    const Link& link = links[k];
    // From any state, the transition is skipped when it leads to the current state; otherwise it
    // would restart that state every frame its conditions hold. A transition that names its source
    // may lead back to the same state.
    if (link.from == Link::kAnyState ? link.to == current : link.from != current) continue;
    // With a length of 2 seconds and an exit time of 0.75, the transition waits until 1.5 seconds
    // have played. Since time keeps growing, it stays ready from then on until its conditions
    // hold.
    if (t.hasExitTime && l.time + 1e-6f < t.exitTime) continue;
    if (!conditionsHold(t, link)) continue;
    startTransition(layer, t, link);
    return;
  }
}

GameObject* Animator::part(int layer, int state) {
  const std::string& target = controller_.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].target;
  if (target.empty()) return &gameObject();
  Part& p = parts_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)];
  // Searches by path only when the hierarchy's version has changed since the last search. A failed
  // search is remembered as well, so a missing part is not looked for every frame.
  if (const uint64_t version = engine().hierarchyVersion(); p.found != version) {
    p.found = version;
    p.object = gameObject().find(target);
  }
  return p.object.get();
}

// Runs after advance(), so it shows the state the layer reached in this frame. Fading to a state
// with a pose blends, a settled pose is written again each frame, and fading to a state without
// one leaves the object where it stands.
void Animator::applyPose(int layer) {
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  const AnimatorLayer& layerDef = controller_.layers[static_cast<std::size_t>(layer)];
  if (l.current < 0) return;
  const AnimatorStateSpec& cur = layerDef.states[static_cast<std::size_t>(l.current)];
  const AnimatorStateSpec* next = l.next >= 0 ? &layerDef.states[static_cast<std::size_t>(l.next)] : nullptr;
  if (next && next->pose) {
    GameObject* g = part(layer, l.next);
    if (!g) return;
    // With a fade of 0.5 seconds and 0.125 elapsed, t is 0.25, so a part going from x = 0 to x = 4
    // stands at 1. The clamp keeps t between 0 and 1.
    float t = l.fadeDuration > 0 ? std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f) : 1.0f;
    // The current pose is a valid start only if it belongs to the same object. Otherwise the blend
    // starts from where the target's part stands now.
    bool samePart = cur.pose && part(layer, l.current) == g;
    Vec3 fromPos = samePart ? cur.position : g->localPosition();
    const auto& parts = parts_[static_cast<std::size_t>(layer)];
    Quat fromRot = samePart ? parts[static_cast<std::size_t>(l.current)].rotation : g->localRotation();
    g->setLocalPosition(lerp(fromPos, next->position, t));
    g->setLocalRotation(slerp(fromRot, parts[static_cast<std::size_t>(l.next)].rotation, t));
  } else if (cur.pose && !next) {
    if (GameObject* g = part(layer, l.current)) {
      g->setLocalPosition(cur.position);
      g->setLocalRotation(parts_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(l.current)].rotation);
    }
  }
}

void Animator::onUpdate() {
  build();
  float dt = time().deltaTime();
  // Each layer is finished before the next, so when two layers settle on poses for the same part,
  // the later one prevails. With a frame time of 0 the clocks stand still, but transitions are
  // still tested.
  for (int i = 0; i < layerCount(); ++i) {
    advance(i, dt);
    applyPose(i);
  }
}

}  // namespace ls
