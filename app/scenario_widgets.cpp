// Scenario commands for widgets, animation, audio and cameras: a person's slider drags, dropdown
// picks and focus moves, animator parameters set as game code sets them, and the checks of what a
// player would see or hear.
#include "app/Scenario.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/core/Input.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Slider.h"
#include "platform/core/NumberText.h"

#include <cmath>

namespace ls {
namespace {

using Args = std::vector<std::string>;


bool close(float a, float b) { return std::fabs(a - b) <= 1e-4f; }

// Find the component T on the object at `path`, or say what is missing.
template <class T>
T* widgetAt(ScenarioContext& ctx, const std::string& path, const char* typeName, std::string& err) {
  // `err` is written only when null is returned, so callers test the pointer and pass `err` on.
  // `typeName` serves the message alone and has to be kept in step with T by hand.
  GameObject* g = ctx.runner().find(path);
  if (!g) {
    err = "no object at " + quote(path);
    return nullptr;
  }
  T* c = g->getComponent<T>();
  if (!c) err = quote(path) + " has no " + typeName;
  return c;
}

// A layer given by index or by name.
bool layerArg(const Animator& a, const std::string& text, int& layer, std::string& err) {
  // A number is tried first, so a layer whose name reads as a whole number can't be reached by
  // that name. The condition asks whether the parse worked, not whether the value is nonzero, so
  // "0" gives layer 0.
  if (auto i = parseInt(text)) {
    layer = *i;
  } else {
    layer = a.layerIndex(text);
  }
  // Typed indexes and looked-up names pass the same range test. With two layers, 0 and 1 are
  // accepted while 2 and -1 are refused, so callers may use `layer` unchecked after a true result.
  if (layer < 0 || layer >= a.layerCount()) {
    err = "the animator has no layer " + quote(text) + " (it has " + std::to_string(a.layerCount()) + ")";
    return false;
  }
  return true;
}

// Writes the vector through the same type description that `expect rect` parses its wanted value
// with.
std::string showVec(Vec2 v) { return typeOf<Vec2>().show(&v); }

// ---- a person's actions ----

const ScenarioCommandRegistration slide("slide", [](ScenarioContext& ctx, const Args& a) -> std::string {
  // The command's own name is a[0], so PATH is a[1] here. The two-word "expect ..." commands below
  // have their PATH at a[2].
  if (a.size() != 3) return "usage: slide PATH VALUE";
  std::string err;
  auto* s = widgetAt<Slider>(ctx, a[1], "Slider", err);
  if (!s) return err;
  auto v = parseFloat(a[2]);
  if (!v) return "slide needs a number, got " + quote(a[2]);
  std::string why;
  // Asked before anything is fed, so an unusable slider ends the command with its reason and no
  // frame is spent on it.
  if (!s->canBeUsed(&why)) return "a person could not drag " + quote(a[1]) + ": " + why;
  // The slider checks again in the frame's input phase, as for a person's drag.
  ctx.engine().input().feed(InputEvent::drag(a[1], "value", *v));
  // The fed drag is handled in a frame's input phase, so one frame runs here and the next scenario
  // command sees its outcome. Each successful `slide` therefore also moves the game on by a frame.
  ctx.engine().frame();
  return {};
});

// Works as `slide` does: validate, ask whether a person could do it, feed one input event, run one
// frame.
const ScenarioCommandRegistration choose("choose", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 3) return "usage: choose PATH INDEX";
  std::string err;
  auto* d = widgetAt<Dropdown>(ctx, a[1], "Dropdown", err);
  if (!d) return err;
  auto i = parseInt(a[2]);
  // The parse result is tested before it is read. The size is cast to int so that the comparison
  // stays signed. With three options 0 to 2 pass and 3 is refused; an empty list refuses every
  // index.
  if (!i || *i < 0 || *i >= static_cast<int>(d->options().size()))
    return "choose needs an entry from 0 to " + std::to_string(static_cast<int>(d->options().size()) - 1) + ", got " +
           quote(a[2]);
  std::string why;
  if (!d->canBeUsed(&why)) return "a person could not open " + quote(a[1]) + ": " + why;
  // A person opens the list, taps the entry, and the list closes: the dropdown does it in the frame.
  ctx.engine().input().feed(InputEvent::choose(a[1], *i));
  ctx.engine().frame();
  return {};
});

// Sets the selection directly on the event system: no input event is fed and no frame is run,
// unlike `slide` and `choose`.
const ScenarioCommandRegistration select("select", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 2) return "usage: select PATH|none";
  EventSystem* es = EventSystem::current(ctx.engine());
  if (!es) return "the scene has no enabled event system on an active object";
  // The word is compared before any lookup, so "none" always clears the selection, even if an
  // object has that path.
  if (a[1] == "none") {
    es->setSelected(nullptr);
    return {};
  }
  GameObject* g = ctx.runner().find(a[1]);
  if (!g) return "no object at " + quote(a[1]);
  es->setSelected(g);
  return {};
});

// The parameter's declared type, not the look of VALUE, decides how the text is parsed and which
// setter is called. "1" is thus read as a whole number for an Int and as a number for a Float. No
// frame is run here.
const ScenarioCommandRegistration animatorSet("animator", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 4) return "usage: animator PATH PARAMETER VALUE";
  std::string err;
  auto* an = widgetAt<Animator>(ctx, a[1], "Animator", err);
  if (!an) return err;
  auto type = an->parameterType(a[2]);
  if (!type) return "the animator of " + quote(a[1]) + " declares no parameter " + quote(a[2]);
  switch (*type) {
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger: {
      auto b = parseBool(a[3]);
      if (!b) return "parameter " + quote(a[2]) + " takes true or false, got " + quote(a[3]);
      // A trigger has no stored value to assign, so true fires SetTrigger and false takes it back
      // with ResetTrigger.
      if (*type == AnimatorParameterType::Bool) an->SetBool(a[2], *b);
      else if (*b) an->SetTrigger(a[2]);
      else an->ResetTrigger(a[2]);
      return {};
    }
    case AnimatorParameterType::Int: {
      auto i = parseInt(a[3]);
      if (!i) return "parameter " + quote(a[2]) + " takes a whole number, got " + quote(a[3]);
      an->SetInteger(a[2], *i);
      return {};
    }
    case AnimatorParameterType::Float: {
      auto f = parseFloat(a[3]);
      if (!f) return "parameter " + quote(a[2]) + " takes a number, got " + quote(a[3]);
      an->SetFloat(a[2], *f);
      return {};
    }
  }
  // Each case above returns, so this is reached only by a type outside the four listed.
  return {};
});

// ---- checks ----

const ScenarioCommandRegistration expectAnim("expect anim", [](ScenarioContext& ctx, const Args& a) -> std::string {
  // This and the checks below return text only when the question itself can't be put, such as a
  // bad path or value. A wrong answer goes to ctx.check with what was seen, and the command still
  // returns empty.
  if (a.size() != 5) return "usage: expect anim PATH PARAMETER VALUE";
  std::string err;
  auto* an = widgetAt<Animator>(ctx, a[2], "Animator", err);
  if (!an) return err;
  auto type = an->parameterType(a[3]);
  if (!type) return "the animator of " + quote(a[2]) + " declares no parameter " + quote(a[3]);
  const std::string& want = a[4];
  // VALUE is read by the declared type as in `animator`, so a malformed one is an error rather
  // than a failed check. Bools, triggers and ints must match exactly; floats go through `close`.
  switch (*type) {
    case AnimatorParameterType::Bool:
    case AnimatorParameterType::Trigger: {
      auto b = parseBool(want);
      if (!b) return "expect anim: " + quote(a[3]) + " is a bool or trigger; give true or false";
      bool v = an->GetBool(a[3]);
      ctx.check(v == *b, joinWords(a), v ? "true" : "false");
      return {};
    }
    case AnimatorParameterType::Int: {
      auto i = parseInt(want);
      if (!i) return "expect anim: " + quote(a[3]) + " is an int; give a whole number";
      int v = an->GetInteger(a[3]);
      ctx.check(v == *i, joinWords(a), formatNumber(v));
      return {};
    }
    case AnimatorParameterType::Float: {
      auto f = parseFloat(want);
      if (!f) return "expect anim: " + quote(a[3]) + " is a float; give a number";
      float v = an->GetFloat(a[3]);
      ctx.check(close(v, *f), joinWords(a), formatNumber(v));
      return {};
    }
  }
  return {};
});

// Shared body of `expect anim-state` and `expect anim-fade`: `fade` picks the state being faded to
// instead of the current one, and the usage text to match.
std::string expectLayer(ScenarioContext& ctx, const Args& a, bool fade) {
  if (a.size() != 5) return fade ? "usage: expect anim-fade PATH LAYER STATE|none" : "usage: expect anim-state PATH LAYER STATE";
  std::string err;
  auto* an = widgetAt<Animator>(ctx, a[2], "Animator", err);
  if (!an) return err;
  int layer = 0;
  if (!layerArg(*an, a[3], layer, err)) return err;
  std::string seen = fade ? an->nextState(layer) : an->currentState(layer);
  // An empty next state is turned into the word a scenario can type. Only the fade form does this;
  // an empty current state is compared as it is.
  if (fade && seen.empty()) seen = "none";
  ctx.check(seen == a[4], joinWords(a), quote(seen));
  return {};
}

const ScenarioCommandRegistration expectAnimState("expect anim-state", [](ScenarioContext& ctx, const Args& a) {
  return expectLayer(ctx, a, false);
});
const ScenarioCommandRegistration expectAnimFade("expect anim-fade", [](ScenarioContext& ctx, const Args& a) {
  return expectLayer(ctx, a, true);
});

const ScenarioCommandRegistration expectImage("expect image", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 5 || (a[3] != "fill" && a[3] != "sprite" && a[3] != "color"))
    return "usage: expect image PATH fill|sprite|color VALUE";
  std::string err;
  auto* im = widgetAt<Image>(ctx, a[2], "Image", err);
  if (!im) return err;
  if (a[3] == "fill") {
    auto f = parseFloat(a[4]);
    if (!f) return "expect image fill needs a number, got " + quote(a[4]);
    ctx.check(close(im->fillAmount(), *f), joinWords(a), formatNumber(im->fillAmount()));
  } else if (a[3] == "sprite") {
    // VALUE may be the reference as its type writes it or just the sprite's name. The null test
    // comes before the name is read, so an unset sprite is compared by its written form alone. A
    // failure shows the written form.
    std::string path = typeOf<SpriteRef>().show(&im->sprite);
    bool ok = path == a[4] || (im->sprite && im->sprite->name == a[4]);
    ctx.check(ok, joinWords(a), quote(path));
  } else {
    Color want;
    if (!typeOf<Color>().parse(&want, a[4], ctx.engine(), err)) return "expect image color: " + err;
    // Colours are compared with ==, without the tolerance that `fill` gets.
    ctx.check(im->color == want, joinWords(a), typeOf<Color>().show(&im->color));
  }
  return {};
});

const ScenarioCommandRegistration expectPlaying("expect playing", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 5) return "usage: expect playing PATH CLIP|* true|false";
  auto want = parseBool(a[4]);
  if (!want) return "expect playing needs true or false, got " + quote(a[4]);
  GameObject* g = ctx.runner().find(a[2]);
  if (!g) return "no object at " + quote(a[2]);
  const std::string& clip = a[3];
  bool any = clip == "*";
  bool playing = false;
  // The first component found answers, in the order Animation, AudioSource, ParticleSystem. On an
  // object with both an Animation and an AudioSource, the sound is never asked about.
  if (auto* an = g->getComponent<Animation>()) {
    // An unknown clip is an error, since a mistyped name checked against false would otherwise
    // pass as "not playing".
    if (!any && !an->state(clip)) return quote(a[2]) + "'s Animation has no clip " + quote(clip);
    playing = any ? an->isPlaying() : an->IsPlaying(clip);
  } else if (auto* au = g->getComponent<AudioSource>()) {
    playing = any ? au->isPlaying() : au->isPlaying(clip);
  } else if (auto* ps = g->getComponent<ParticleSystem>()) {
    // CLIP plays no part for particles, though the word must still be given to make up the five.
    playing = ps->isPlaying();
  } else {
    return quote(a[2]) + " has no Animation, AudioSource or ParticleSystem";
  }
  ctx.check(playing == *want, joinWords(a), playing ? "playing" : "not playing");
  return {};
});

const ScenarioCommandRegistration expectClipTime("expect clip-time", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 5) return "usage: expect clip-time PATH CLIP SECONDS";
  std::string err;
  auto* an = widgetAt<Animation>(ctx, a[2], "Animation", err);
  if (!an) return err;
  // Null means the Animation has no such clip, so it must be ruled out before `time` is read.
  const AnimationState* s = an->state(a[3]);
  if (!s) return quote(a[2]) + "'s Animation has no clip " + quote(a[3]);
  auto t = parseFloat(a[4]);
  if (!t) return "expect clip-time needs a number, got " + quote(a[4]);
  ctx.check(close(s->time, *t), joinWords(a), formatNumber(s->time));
  return {};
});

const ScenarioCommandRegistration expectSelected("expect selected", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 3) return "usage: expect selected PATH|none";
  EventSystem* es = EventSystem::current(ctx.engine());
  if (!es) return "the scene has no enabled event system on an active object";
  GameObject* sel = es->currentSelected();
  // Selection is compared as path text, so PATH must be spelled exactly as the object's path()
  // gives it; no lookup is made, and a path with no object simply fails the check.
  std::string seen = sel ? sel->path() : "none";
  ctx.check(seen == a[2], joinWords(a), quote(seen));
  return {};
});

const ScenarioCommandRegistration expectDropdown("expect dropdown", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 5 || (a[3] != "value" && a[3] != "expanded" && a[3] != "options"))
    return "usage: expect dropdown PATH value|expanded|options VALUE (options as \"first|second|...\")";
  std::string err;
  auto* d = widgetAt<Dropdown>(ctx, a[2], "Dropdown", err);
  if (!d) return err;
  // All three forms end as text and are compared as text. For `expanded` only the exact words true
  // and false can match, and `value` must be written as formatNumber writes it.
  std::string seen;
  if (a[3] == "value") {
    seen = formatNumber(d->value());
  } else if (a[3] == "expanded") {
    seen = d->isExpanded() ? "true" : "false";
  } else {
    // The separator goes before every entry but the first: options A, B and C give "A|B|C", and an
    // empty list gives an empty text. Order and spelling both count.
    for (std::size_t i = 0; i < d->options().size(); ++i) seen += (i ? "|" : "") + d->options()[i];
  }
  ctx.check(seen == a[4], joinWords(a), quote(seen));
  return {};
});

const ScenarioCommandRegistration expectSlider("expect slider", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 4) return "usage: expect slider PATH VALUE";
  std::string err;
  auto* s = widgetAt<Slider>(ctx, a[2], "Slider", err);
  if (!s) return err;
  auto v = parseFloat(a[3]);
  if (!v) return "expect slider needs a number, got " + quote(a[3]);
  ctx.check(close(s->value(), *v), joinWords(a), formatNumber(s->value()));
  return {};
});

const ScenarioCommandRegistration expectRect("expect rect", [](ScenarioContext& ctx, const Args& a) -> std::string {
  static const char* usage = "usage: expect rect PATH anchoredPosition|sizeDelta|offsetMin|offsetMax|size \"X Y\"";
  // The two coordinates must arrive as one quoted word; unquoted, they make six words and get the
  // usage text.
  if (a.size() != 5) return usage;
  std::string err;
  auto* r = widgetAt<RectTransform>(ctx, a[2], "RectTransform", err);
  if (!r) return err;
  Vec2 seen;
  // The property name is checked only here, after the lookup, so a wrong path is reported before a
  // wrong property.
  if (a[3] == "anchoredPosition") seen = r->anchoredPosition();
  else if (a[3] == "sizeDelta") seen = r->sizeDelta;
  else if (a[3] == "offsetMin") seen = r->offsetMin();
  else if (a[3] == "offsetMax") seen = r->offsetMax();
  else if (a[3] == "size") seen = r->size();
  else return usage;
  Vec2 want;
  if (!typeOf<Vec2>().parse(&want, a[4], ctx.engine(), err)) return "expect rect: " + err;
  // Each axis has its own tolerance, so both x and y must be within 1e-4.
  ctx.check(close(seen.x, want.x) && close(seen.y, want.y), joinWords(a), showVec(seen));
  return {};
});

const ScenarioCommandRegistration expectMainCamera("expect main-camera", [](ScenarioContext& ctx, const Args& a) -> std::string {
  if (a.size() != 3) return "usage: expect main-camera PATH|none";
  Camera* c = Camera::main(ctx.engine());
  // A scene without a main camera reads as "none", which lets a scenario assert that as well.
  std::string seen = c ? c->gameObject().path() : "none";
  ctx.check(seen == a[2], joinWords(a), quote(seen));
  return {};
});

}  // namespace
}  // namespace ls
