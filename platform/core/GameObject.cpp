/*
 * Keeps the scene tree: objects own their children and components through unique_ptr, while
 * parent_ is a plain pointer back up. No world transform is stored; position, rotation and scale
 * are worked out on demand by walking the parents, and the world setters convert back to local
 * values. Each transform change ends in touchTransform, which stamps the object from the shared
 * clock and tells its watcher, if it has one. Changes of name, order, parent, components or active
 * state mark the engine's hierarchy dirty. Active state flows from parent to child, because a
 * child reads its parent's already updated flag.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SlabPool.h"

#include <algorithm>

namespace ls {

namespace {
detail::SlabPool& objectPool() {
  // On cache lines, which the fields are laid out by. Never freed: objects may outlive static
  // destruction order.
  static detail::SlabPool* p = new detail::SlabPool(sizeof(GameObject), 256, 64);
  return *p;
}
}  // namespace

// Both operators choose by the same size test, so a block goes back to the allocator it came from;
// change one only together with the other.
void* GameObject::operator new(std::size_t size) {
  return size == sizeof(GameObject) ? objectPool().take() : ::operator new(size);
}

void GameObject::operator delete(void* ptr, std::size_t size) noexcept {
  if (!ptr) return;
  if (size == sizeof(GameObject))
    objectPool().give(ptr);
  else
    ::operator delete(ptr);
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the object.
  components_.clear();
  // Cleared by hand because children_ is the last member declared and would otherwise be destroyed
  // before the components. The children go while this object's name, tag and parent are still
  // intact.
  children_.clear();
  if (tag_ != "Untagged") {
    std::string was = std::move(tag_);
    tag_ = "Untagged";
    engine_->retag(*this, was);
  }
}

// An empty tag is stored as "Untagged". The engine is told after tag_ holds the new value and gets
// the old one beside it; setting the same tag again tells it nothing.
void GameObject::setTag(std::string tag) {
  std::string was = std::move(tag_);
  tag_ = tag.empty() ? "Untagged" : std::move(tag);
  if (tag_ != was) engine_->retag(*this, was);
}

std::string GameObject::path() const {
  // Measured first, then written from the end: one allocation however deep the object sits (the
  // bot names its stick by path every frame).
  std::size_t length = name_.size();
  for (const GameObject* o = parent_; o; o = o->parent_) length += o->name_.size() + 1;
  std::string p(length, '/');
  // For "Root/Child" the length is 5 + 4 + 1 = 10: "Child" is copied at 5, end steps over the
  // slash to 4, and "Root" lands at 0.
  std::size_t end = length;
  for (const GameObject* o = this; o; o = o->parent_) {
    end -= o->name_.size();
    o->name_.copy(p.data() + end, o->name_.size());
    if (end > 0) --end;  // the slash before it is already there
  }
  return p;
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

GameObject* GameObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

void GameObject::setName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  engine_->markHierarchyDirty();
}

// Takes the first child matching each part and never goes back to try a later sibling of the same
// name. An empty path gives nullptr, not this object, and a trailing slash is ignored: "Panel/"
// finds "Panel".
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

int GameObject::siblingIndex() const {
  if (!parent_) {
    auto roots = engine_->roots();
    auto it = std::find(roots.begin(), roots.end(), this);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
  }
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

// The index counts positions after this object has been taken out: in A, B, C, moving A to 1 gives
// B, A, C. An index past the end means last, and a root is left where it is.
void GameObject::setSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  auto it = std::find_if(v.begin(), v.end(), [this](auto& p) { return p.get() == this; });
  if (it == v.end()) return;
  auto self = std::move(*it);
  v.erase(it);
  index = std::min(index, v.size());
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
  engine_->markHierarchyDirty();
  engine_->noteHierarchyMove(*this);
}

bool GameObject::isChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent == this || (newParent && newParent->isChildOf(this))) {
    engine_->log().errorf("object: [{}] cannot be parented under its own descendant [{}]", path(), newParent->path());
    return;
  }
  // The world values are read through parent_, so they must be taken before it changes.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  std::unique_ptr<GameObject> self = engine_->detachObject(this);
  if (!self) return;
  // The watches of this whole subtree leave the old chain of parents and join the new one.
  if (watches_) moveWatches(parent_, newParent);
  parent_ = newParent;
  touchTransform();  // a new parent is a new world transform
  reparents_.fetch_add(1, std::memory_order_relaxed);
  if (newParent)
    newParent->children_.push_back(std::move(self));
  else
    engine_->attachRoot(std::move(self));
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    // Scale is divided axis by axis: a world scale of 2 under a parent of 4 becomes 0.5 locally. A
    // zero parent scale cannot be divided out, so the world value is kept as it is.
    Vec3 ps = newParent ? newParent->lossyScale() : Vec3::one();
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    touchTransform();
  }
  engine_->markHierarchyDirty();
  engine_->noteHierarchyMove(*this);
  propagateActive();
}

// Every ancestor counts the watches below it: two on a child and one on its parent leave the child
// with 2 and the parent with 3.
void GameObject::watchTransform(TransformWatcher& watcher) {
  ++ownWatches_;
  for (GameObject* o = this; o; o = o->parent_) {
    ++o->watches_;
    o->watcher_ = &watcher;
  }
}

void GameObject::unwatchTransform() {
  if (ownWatches_) --ownWatches_;
  for (GameObject* o = this; o; o = o->parent_)
    if (o->watches_ && --o->watches_ == 0) o->watcher_ = nullptr;
}

void GameObject::moveWatches(GameObject* from, GameObject* to) {
  for (GameObject* o = from; o; o = o->parent_) {
    // The min keeps the unsigned count from wrapping below zero. An ancestor with other watched
    // objects below it keeps a count above zero, and so its watcher.
    o->watches_ -= std::min(o->watches_, watches_);
    if (o->watches_ == 0) o->watcher_ = nullptr;
  }
  for (GameObject* o = to; o; o = o->parent_) {
    o->watches_ += watches_;
    o->watcher_ = watcher_;
  }
}

Vec3 GameObject::position() const {
  Vec3 p = localPosition_;
  // Each parent scales, then rotates, then shifts the point: local (1, 0, 0) under an unrotated
  // parent of scale 2 at (5, 0, 0) gives (7, 0, 0).
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->localRotation_ * scale(p, o->localScale_) + o->localPosition_;
  return p;
}

Quat GameObject::rotation() const {
  Quat q = localRotation_;
  for (const GameObject* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
  return q;
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale_;
  // A plain product per axis that ignores rotations between the levels, so it is not exact when a
  // rotated child sits under an uneven scale.
  for (const GameObject* o = parent_; o; o = o->parent_) s = scale(s, o->localScale_);
  return s;
}

void GameObject::setPosition(Vec3 world) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void GameObject::setRotation(Quat world) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world);
}

void GameObject::setPositionAndRotation(Vec3 world, Quat rot) {
  setPosition(world);
  setRotation(rot);
}

// Unlike position(), this applies the object's own rotation and scale too, then hands the result
// up to the parent.
Vec3 GameObject::transformPoint(Vec3 local) const {
  return parent_ ? parent_->transformPoint(localRotation_ * scale(local, localScale_) + localPosition_)
                 : localRotation_ * scale(local, localScale_) + localPosition_;
}

// Undoes transformPoint from the root down: at each level the shift first, then the rotation, then
// the scale. An axis scaled to zero gives 0 instead of dividing by zero.
Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  p = localRotation_.inverse() * (p - localPosition_);
  auto div = [](float a, float b) { return b == 0 ? 0 : a / b; };
  return {div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

void GameObject::rotateLocal(Vec3 eulerDegrees) { setLocalRotation(localRotation_ * Quat::euler(eulerDegrees)); }

void GameObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = Quat::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void GameObject::lookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (d.sqrMagnitude() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, up));
}

// ---- components -------------------------------------------------------------------------

Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  return attach(type.create(), &type);
}

// Matches the registered name of the component's own type exactly; a base type's name does not
// find a derived component.
Component* GameObject::getComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->type().name == typeName) return c.get();
  return nullptr;
}

Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
  Component* raw = c.get();
  // The back pointers are set before the engine can wake the component, whose hooks may use them.
  // On an inactive object the waking is left to onBecameActive().
  raw->object_ = this;
  raw->type_ = type;
  components_.push_back(std::move(c));
  componentsAdded_.fetch_add(1, std::memory_order_relaxed);
  engine_->markHierarchyDirty();
  if (activeInHierarchy_) engine_->wakeComponent(*raw);
  return raw;
}

int GameObject::sendMessage(std::string_view name, Value arg, bool requireReceiver) {
  int received = 0;
  if (activeInHierarchy_) {
    // The receivers are gathered first, since an operation may add or remove components while the
    // message is being delivered.
    std::vector<Ref<Component>> targets;
    for (auto& c : components_)
      if (c->type().op(name)) targets.emplace_back(c.get());
    for (auto& t : targets) {
      Component* c = t.get();
      if (!c) continue;
      const OpInfo* op = c->type().op(name);
      std::vector<Value> args;
      // A message's value reaches an operation that takes one; one that takes none is called bare.
      if (!arg.empty() && !op->params.empty()) args.push_back(arg);
      InvokeResult r = engine_->invoke(*c, name, args);
      if (!r.ok) engine_->log().errorf("message: [{}] {}", path(), r.error);
      // A call that failed still counts as received; only its error is logged. An inactive object
      // receives nothing, so requireReceiver logs an error for it.
      ++received;
    }
  }
  if (received == 0 && requireReceiver)
    engine_->log().errorf("message: [{}] \"{}\" has no receiver", path(), name);
  return received;
}

// ---- activation -------------------------------------------------------------------------

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  propagateActive();
}

void GameObject::propagateActive() {
  // inWorld_ counts only for an object without a parent; any other takes its parent's state. If
  // the result is unchanged the walk stops here, and no hooks run below.
  bool now = active_ && !destroyRemoved_ && (parent_ ? parent_->activeInHierarchy_ : inWorld_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  engine_->markHierarchyDirty();
  if (now) {
    onBecameActive();
    if (!activeInHierarchy_) return;  // a hook switched it off again
    // Walked by index because hooks may add children. If one switches this object off midway, the
    // remaining children read the cleared flag and stay inactive.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagateActive();
  } else {
    onBecameInactive();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagateActive();
  }
}

void GameObject::onBecameActive() {
  // Components added by a hook are woken by attach(); iterate by index.
  for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) engine_->wakeComponent(*components_[i]);
}

void GameObject::onBecameInactive() {
  engine_->onObjectDeactivated(*this);
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.enabledHookDone_) {
      // Cleared before the call, so that a hook leading back here cannot run onDisable twice for
      // one enabling.
      c.enabledHookDone_ = false;
      c.onDisable();
    }
  }
}

}  // namespace ls
