/*
 * Describes a binding record to the scene reader, checks lists of them at load and calls them when
 * a value changes. Reading a list fills it at once but queues the check until references are
 * resolved. invokeValueBindings looks up component and operation by name on every call and keeps
 * nothing from that check.
 */
#include "platform/core/ValueBinding.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneReader.h"

#include <cctype>

namespace ls {

const ValueType& TypeOf<ValueBinding>::get() {
  static RecordType<ValueBinding> t("ValueBinding", [](RecordBuilder<ValueBinding>& r) {
    r.field("target", &ValueBinding::target).field("component", &ValueBinding::component).field("op", &ValueBinding::op);
  });
  return t;
}

namespace {

class ValueBindingListType final : public VectorType<ValueBinding> {
 public:
  void read(void* dst, const nlohmann::json& j, SceneReader& r) const override {
    VectorType<ValueBinding>::read(dst, j, r);
    auto* list = static_cast<std::vector<ValueBinding>*>(dst);
    SceneReader::Place where = r.place();
    SceneReader* reader = &r;
    // The callback holds the list's address, not a copy: the vector must stay where it is, and the
    // reader alive, until it runs.
    r.afterResolve([list, where, reader] {
      for (std::size_t i = 0; i < list->size(); ++i) {
        const ValueBinding& b = (*list)[i];
        SceneReader::Place at = reader->placeAt(where, i);
        const OpInfo* op = reader->boundOperation(at, b.target.get(), b.component, b.op);
        // A null op is passed over here; an operation with 0 or 2 parameters is reported at its
        // own entry's place.
        if (op && op->params.size() != 1)
          reader->errorAt(at, b.component + "." + b.op + " takes " + std::to_string(op->params.size()) +
                                  " argument(s); a value binding passes the new value as its one argument");
      }
    });
  }
};

}  // namespace

const ValueType& valueBindingListType() {
  static ValueBindingListType t;
  return t;
}

void invokeValueBindings(const Component& source, const std::vector<ValueBinding>& bindings, const Value& value) {
  Engine& engine = source.engine();
  // Path and tag are taken before the first call, so later messages need not read the source,
  // which an operation may have changed.
  std::string from = source.gameObject().path();
  std::string tag = source.type().name;  // the log's module tag: "slider", "dropdown"
  for (char& ch : tag) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  auto copy = bindings;  // a call may change the list
  for (auto& b : copy) {
    if (!b.target) continue;
    Component* c = b.target->getComponent(b.component);
    if (!c) {
      engine.log().errorf("{}: [{}] binding target {} has no {} component", tag, from, b.target->path(),
                          b.component);
      continue;
    }
    Value args[] = {value};
    InvokeResult r = engine.invoke(*c, b.op, args);
    if (!r.ok) engine.log().errorf("{}: [{}] {}", tag, from, r.error);
  }
}

}  // namespace ls
