// A settled physics step allocates nothing: the grid, the entries, the pair lists and the scratch
// live from step to step, so a step's cost does not hang on the heap's state. Allocations are
// counted by replacing the global operator new of this test program (counting only); the sanitizer
// build keeps the sanitizer's own, and skips the count.
#include "app/Runner.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define LS_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LS_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef LS_COUNT_ALLOCATIONS
#define LS_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> allocations{0};
}  // namespace

#if LS_COUNT_ALLOCATIONS
namespace {
void* allocate(std::size_t n, std::size_t align = 0) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (n == 0) n = 1;
  void* p = align ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif

namespace ls::test {
namespace {

class CountingListener : public Component {
 public:
  void onTriggerStay(Collider&) override { ++stays; }
  void onCollisionEnter(Collision&) override { ++hits; }
  long stays = 0, hits = 0;
};

// Trigger spheres on kinematic bodies, a tenth of them moving to and fro (into other cells, leaving
// cells empty), a trigger volume that hears its stays, boxes falling onto a floor and resting
// there; once settled, the steps themselves ask the heap for nothing.
TEST(PhysicsStep, SettledStepsAllocateNothing) {
  if (!LS_COUNT_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's own operator new is in place";
  Runner run;
  Engine& e = run.engine();
  Physics& world = e.service<Physics>();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> where(-40, 40);
  std::vector<GameObject*> movers;
  for (int i = 0; i < 2000; ++i) {
    GameObject* g = e.createObject("S");
    g->setPosition({where(rng), 0, where(rng)});
    auto* s = g->addComponent<SphereCollider>();
    s->radius = 0.6f;
    s->isTrigger = true;
    g->addComponent<Rigidbody>()->isKinematic = true;
    if (i % 10 == 0) movers.push_back(g);
  }
  GameObject* volume = e.createObject("Volume");
  auto* box = volume->addComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = {20, 4, 20};
  auto* listener = volume->addComponent<CountingListener>();
  GameObject* floor = e.createObject("Floor");
  floor->setPosition({0, -0.5f, 60});
  floor->addComponent<BoxCollider>()->size = {30, 1, 30};
  for (int i = 0; i < 20; ++i) {
    GameObject* crate = e.createObject("Crate");
    crate->setPosition({static_cast<float>(i % 5) * 2, 2 + static_cast<float>(i / 5) * 2, 60});
    crate->addComponent<BoxCollider>();
    crate->addComponent<Rigidbody>();
    crate->addComponent<CountingListener>();
  }
  int steps = 0;
  auto step = [&] {
    const float dx = (steps++ / 40) % 2 ? -0.05f : 0.05f;  // 2 units one way, then back
    for (GameObject* g : movers) g->setPosition(g->position() + Vec3{dx, 0, 0});
    world.onPhysicsStep(0.02f);
  };
  for (int i = 0; i < 320; ++i) step();  // the crates come to rest; the lists reach their sizes

  const long before = allocations.load();
  for (int i = 0; i < 160; ++i) step();
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(world.triggerPairCount(), 100u);
  EXPECT_GT(listener->stays, 0);
}

}  // namespace
}  // namespace ls::test
