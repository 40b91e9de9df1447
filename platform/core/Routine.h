#pragma once
// Timed routines: multi-step sequences written as C++20 coroutines and owned by a component.
//
//   ls::Routine LevelManager::StartLevel() {
//     co_await ls::wait(1);        // seconds of scaled game time
//     ...
//   }
//   startRoutine(StartLevel(), "StartLevel");
//
// Rules (each exists because game sequences rely on it):
// - Starting a routine runs it at once up to its first wait, before the caller goes on.
// - Waits count scaled game time: at time scale 0 they stand still; waitRealtime() goes on.
// - A wait never ends in the frame in which it began: wait(0) and nextFrame() resume next frame.
// - Deactivating or destroying the owner's object stops all its routines; disabling the component
//   does not. A routine stopped while it runs finishes its current step and ends at its next wait.
// - A routine handle is a small id; it does not own the routine, so stopping through a stale handle
//   does nothing.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ls {

struct RoutineWait {
  enum class Kind { None, Seconds, Realtime, Frame, PhysicsStep, EndOfFrame, Until };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> until;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  // Hand the coroutine over to the scheduler.
  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

struct RoutineHandle {
  uint64_t id = 0;
  [[nodiscard]] bool valid() const { return id != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// awaitables
inline detail::WaitAwaiter wait(double seconds) { return {{RoutineWait::Kind::Seconds, seconds, {}}}; }   // scaled time
inline detail::WaitAwaiter waitRealtime(double seconds) { return {{RoutineWait::Kind::Realtime, seconds, {}}}; }
inline detail::WaitAwaiter nextFrame() { return {{RoutineWait::Kind::Frame, 0, {}}}; }
inline detail::WaitAwaiter nextPhysicsStep() { return {{RoutineWait::Kind::PhysicsStep, 0, {}}}; }
inline detail::WaitAwaiter endOfFrame() { return {{RoutineWait::Kind::EndOfFrame, 0, {}}}; }
// Resume in the first frame (from the next one on) in which `pred` holds.
//
// g++ 12 destroys a temporary of a co_await operand twice, which corrupts a closure that owns
// something (a captured Ref, string or shared_ptr). So a predicate written in place may capture
// only what needs no destruction (`this`, references, plain values); one that owns captures must
// be a named local, which is copied:
//   auto doorOpen = [door] { return door && door->isOpen(); };
//   co_await waitUntil(doorOpen);
template <class Pred>
  requires std::is_invocable_r_v<bool, Pred&> &&
           (std::is_lvalue_reference_v<Pred> || std::is_trivially_destructible_v<std::remove_cvref_t<Pred>>)
detail::WaitAwaiter waitUntil(Pred&& pred) {
  return {{RoutineWait::Kind::Until, 0, std::function<bool()>(pred)}};
}

}  // namespace ls
