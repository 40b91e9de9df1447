// Registration and behaviour of the core widgets: Canvas, Text and Button.
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/ui/Interaction.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneReader.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

LS_RECORD(ls::ButtonBinding, .field("target", &ls::ButtonBinding::target)
                                 .field("component", &ls::ButtonBinding::component)
                                 .field("op", &ls::ButtonBinding::op)
                                 .field("arg", &ls::ButtonBinding::arg));

using FontStyle = ls::FontStyle;
LS_ENUM(FontStyle, {"Normal", ls::FontStyle::Normal}, {"Bold", ls::FontStyle::Bold}, {"Italic", ls::FontStyle::Italic},
        {"BoldAndItalic", ls::FontStyle::BoldAndItalic});
using TextAnchor = ls::TextAnchor;
LS_ENUM(TextAnchor, {"UpperLeft", ls::TextAnchor::UpperLeft}, {"UpperCenter", ls::TextAnchor::UpperCenter},
        {"UpperRight", ls::TextAnchor::UpperRight}, {"MiddleLeft", ls::TextAnchor::MiddleLeft},
        {"MiddleCenter", ls::TextAnchor::MiddleCenter}, {"MiddleRight", ls::TextAnchor::MiddleRight},
        {"LowerLeft", ls::TextAnchor::LowerLeft}, {"LowerCenter", ls::TextAnchor::LowerCenter},
        {"LowerRight", ls::TextAnchor::LowerRight});
using HorizontalWrapMode = ls::HorizontalWrapMode;
LS_ENUM(HorizontalWrapMode, {"Wrap", ls::HorizontalWrapMode::Wrap}, {"Overflow", ls::HorizontalWrapMode::Overflow});
using VerticalWrapMode = ls::VerticalWrapMode;
LS_ENUM(VerticalWrapMode, {"Truncate", ls::VerticalWrapMode::Truncate}, {"Overflow", ls::VerticalWrapMode::Overflow});

namespace ls {

// ---- Canvas ----

void Canvas::reflect(TypeBuilder<Canvas>& t) {
  t.field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("sortingOrder", &Canvas::sortingOrder);
}
LS_REGISTER_COMPONENT(Canvas);

Canvas* canvasOf(const GameObject& widget) { return widget.getComponentInParent<Canvas>(true); }

// ---- Text ----

void Text::reflect(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("color", &Text::color)
      .field("fontSize", &Text::fontSize)
      .field("fontStyle", &Text::fontStyle)
      .field("alignment", &Text::alignment)
      .field("horizontalOverflow", &Text::horizontalOverflow)
      .field("verticalOverflow", &Text::verticalOverflow);
}
LS_REGISTER_COMPONENT(Text);

// ---- Button ----

namespace {

// The onClick list reads like any array of records, then checks each binding once every object
// of the scene exists: the component must be on the target and have the operation, or a binding on
// the object itself must say SetActive with true or false.
class BindingListType final : public VectorType<ButtonBinding> {
 public:
  // The records are filled in at once, while the checks wait in a callback, because a target may
  // be an object that comes later in the scene.
  void read(void* dst, const nlohmann::json& j, SceneReader& r) const override {
    VectorType<ButtonBinding>::read(dst, j, r);
    auto* list = static_cast<std::vector<ButtonBinding>*>(dst);
    // Taken now, while the reader stands at this list; the callback needs it to name the right
    // entry in its errors.
    SceneReader::Place where = r.place();
    SceneReader* reader = &r;
    // The callback holds plain pointers to the list and the reader, so both must still exist, at
    // the same address, when it runs.
    r.afterResolve([list, where, reader] {
      for (std::size_t i = 0; i < list->size(); ++i) {
        const ButtonBinding& b = (*list)[i];
        SceneReader::Place at = reader->placeAt(where, i);
        if (b.component == ButtonBinding::kObjectItself) {
          // The chain reports at most one error for each binding. The last test asks whether the
          // argument is a bool, not whether it is true, so SetActive with false passes.
          if (!b.target)
            reader->errorAt(at, "binding without a target object");
          else if (b.op != "SetActive")
            reader->errorAt(at, "GameObject has no operation \"" + b.op + "\": a binding on the object itself can only SetActive");
          else if (!b.arg.as<bool>())
            reader->errorAt(at, "GameObject.SetActive takes true or false, the binding gives " + b.arg.describe());
          // The object itself is no component, so the operation lookup below does not apply to it.
          continue;
        }
        const OpInfo* op = reader->boundOperation(at, b.target.get(), b.component, b.op);
        if (!op) continue;
        // A binding carries one argument or none. An operation with two parameters is therefore
        // reported whatever the binding gives, and one without parameters is reported when an
        // argument is set.
        std::size_t given = b.arg.empty() ? 0 : 1;
        if (op->params.size() != given)
          reader->errorAt(at, b.component + "." + b.op + " takes " + std::to_string(op->params.size()) +
                        " argument(s), the binding gives " + std::to_string(given));
      }
    });
  }
};

}  // namespace

void Button::reflect(TypeBuilder<Button>& t) {
  // Static, so the list type outlives this call; it adds no state of its own, and one instance
  // serves every Button.
  static BindingListType bindings;
  t.field("interactable", &Button::interactable);
  t.field("onClick", &Button::onClick, bindings);
}
LS_REGISTER_COMPONENT(Button);

bool Button::canBePressed(std::string* why) const { return canBeUsedByPerson(*this, interactable, why); }

void Button::onInputEvent(const InputEvent& e) {
  // Checked again here: the state may change between the feed and the frame.
  if (e.kind == InputEvent::Kind::Press && canBePressed()) click();
}

// Runs the scene's bindings in list order, then the listeners added in code. It does not ask
// canBePressed itself: onInputEvent does that for real presses, while a direct call runs even when
// the button is not interactable.
void Button::click() {
  // Any binding may destroy this button, for example by loading or removing objects, so the Ref
  // tells at the end whether it is still there.
  Ref<Button> self(this);
  // The loop walks a copy, since a binding may change onClick or destroy the button that owns it,
  // which would invalidate the iteration.
  auto bindings = onClick;
  for (auto& b : bindings) {
    // Tested at each turn and not once up front, because an earlier binding may have removed a
    // later one's target.
    if (!b.target) continue;
    if (b.component == ButtonBinding::kObjectItself) {
      // Checked when the scene was read: SetActive with a bool.
      if (const bool* on = b.arg.as<bool>(); on && b.op == "SetActive") b.target->setActive(*on);
      // Handled in full here: the object itself must not reach the component lookup below.
      continue;
    }
    Component* c = b.target->getComponent(b.component);
    if (!c) {
      log().errorf("button: [{}] binding target {} has no {} component", gameObject().path(), b.target->path(), b.component);
      continue;
    }
    std::vector<Value> args;
    // An empty argument means a call with no arguments, the same count that the check at scene
    // reading uses.
    if (!b.arg.empty()) args.push_back(b.arg);
    // A failed call is logged and the loop goes on, so one bad binding does not hold back the ones
    // after it.
    InvokeResult r = engine().invoke(*c, b.op, args);
    if (!r.ok) log().errorf("button: [{}] {}", gameObject().path(), r.error);
  }
  if (self) clicked.invoke();
}

// Drops only the listeners added in code; the scene's onClick bindings stay and still run on a
// click.
void Button::removeAllListeners() { clicked.clear(); }

}  // namespace ls
