// The engine contract: each rule of the frame, the routines, the scheduled calls and the
// subscriptions has a test here that fails when the rule breaks.
#include "app/Runner.h"
#include "platform/ui/Button.h"
#include "platform/core/Event.h"
#include "tests/platform/Spy.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

// Checks when and in what order the engine calls its components, by letting probe components write
// to one shared journal and comparing that with the expected lines. The journal outlives a test,
// so SetUp empties it, while the Runner and its engine are new for each test. Tests build objects,
// advance time with run.frames or run.seconds in steps of 1/60 s, and then read the journal or a
// Ref. Removal waits for the end of a frame, so tests that destroy something run a frame before
// they expect it gone.
class EngineContract : public ::testing::Test {
 protected:
  void SetUp() override { journal().clear(); }
  Runner run;
  Engine& eng = run.engine();
};

using Journal = std::vector<std::string>;

TEST_F(EngineContract, HooksComeInTheirOrder) {
  GameObject* a = eng.createObject("A");
  a->addComponent<Spy>();
  EXPECT_EQ(journal(), (Journal{"A.wake", "A.enable"}));  // at once, when added to an active object
  run.frames(1);
  EXPECT_EQ(journal(), (Journal{"A.wake", "A.enable", "A.start", "A.update"}));
  a->setActive(false);
  eng.destroy(a);
  // The deactivation wrote this line; destroy() itself adds nothing, since the destroy hook waits
  // for the end of the frame.
  EXPECT_EQ(journal().back(), "A.disable");
  run.frames(1);
  EXPECT_EQ(journal().back(), "A.destroy");
}

TEST_F(EngineContract, DisabledComponentWakesButNeitherEnablesNorStarts) {
  GameObject* a = eng.createObject("A");
  // Inactive first, so that adding the Spy wakes nothing and it can be disabled before it was ever
  // enabled.
  a->setActive(false);
  Spy* s = a->addComponent<Spy>();
  s->setEnabled(false);
  a->setActive(true);
  run.frames(2);
  EXPECT_EQ(journal(), (Journal{"A.wake"}));
  s->setEnabled(true);
  run.frames(1);
  EXPECT_EQ(journal(), (Journal{"A.wake", "A.enable", "A.start", "A.update"}));
}

// A component that switches another object on during its update.
class Activator : public Component {
 public:
  Ref<GameObject> target;
  void onUpdate() override {
    // The activeSelf check makes this act once: later updates find the target already on and
    // journal nothing.
    if (target && !target->activeSelf()) {
      target->setActive(true);
      journal().push_back("activated");
    }
  }
};

TEST_F(EngineContract, ComponentEnabledDuringAFrameStartsAtTheNextFrame) {
  GameObject* b = eng.createObject("B");
  b->setActive(false);
  b->addComponent<Spy>();
  GameObject* a = eng.createObject("A");
  a->addComponent<Activator>()->target = b;
  run.frames(1);
  // Waking and enabling happen inside setActive; the start waits for the next frame.
  EXPECT_EQ(journal(), (Journal{"B.wake", "B.enable", "activated"}));
  run.frames(1);
  EXPECT_EQ(journal(), (Journal{"B.wake", "B.enable", "activated", "B.start", "B.update"}));
}

TEST_F(EngineContract, UpdatesRunInHierarchyOrder) {
  GameObject* r1 = eng.createObject("R1");
  GameObject* r2 = eng.createObject("R2");
  GameObject* c = eng.createObject("C", r1);
  // Added in the order R2, C, R1, and C was created after R2, so neither order of creation nor of
  // adding could pass for hierarchy order.
  r2->addComponent<Spy>();
  c->addComponent<Spy>();
  r1->addComponent<Spy>();
  run.frames(1);
  // Drops the wake, enable and start lines of the first frame, leaving one plain frame of updates
  // to compare.
  journal().clear();
  run.frames(1);
  EXPECT_EQ(journal(), (Journal{"R1.update", "C.update", "R2.update"}));
}

// A routine that journals its steps.
class Stepper : public Component {
 public:
  Routine Steps() {
    journal().push_back("step 1");
    co_await wait(1);
    journal().push_back("step 2");
    co_await nextFrame();
    journal().push_back("step 3");
  }
};

TEST_F(EngineContract, StartingARoutineRunsItToItsFirstWait) {
  Stepper* s = eng.createObject("A")->addComponent<Stepper>();
  s->startRoutine(s->Steps(), "Steps");
  journal().push_back("caller goes on");
  EXPECT_EQ(journal(), (Journal{"step 1", "caller goes on"}));
}

TEST_F(EngineContract, WaitsCountScaledTimeAndResumeInLaterFrames) {
  Stepper* s = eng.createObject("A")->addComponent<Stepper>();
  s->startRoutine(s->Steps(), "Steps");
  // 59 frames are about 0.983 s, just short of the one second wait.
  run.frames(59);
  EXPECT_EQ(journal().back(), "step 1");
  run.frames(1);  // 60 frames at 1/60 s: one second
  EXPECT_EQ(journal().back(), "step 2");
  run.frames(1);
  EXPECT_EQ(journal().back(), "step 3");
}

TEST_F(EngineContract, TimeScaleZeroFreezesWaitsAndScheduledCallsButNotRealtimeWaits) {
  GameObject* a = eng.createObject("A");
  auto* t = a->addComponent<SpyTarget>();
  struct Real : Component {
    Routine R() {
      co_await waitRealtime(0.5);
      journal().push_back("realtime done");
    }
  };
  Real* real = a->addComponent<Real>();
  t->startRoutine(t->Wait2(), "Wait2");
  t->schedule("Ping", 1);
  real->startRoutine(real->R(), "R");
  eng.time().setTimeScale(0);
  // Five real seconds pass, far beyond the 0.5 s realtime wait, while the scheduled call and Wait2
  // make no progress.
  run.seconds(5);
  EXPECT_EQ(journal(), (Journal{"A.Wait2 begin", "realtime done"}));
  eng.time().setTimeScale(1);
  // Scaled time only starts to count here, so the call due after 1 s comes first and Wait2 ends
  // after it.
  run.seconds(2.1);
  EXPECT_EQ(journal(), (Journal{"A.Wait2 begin", "realtime done", "A.Ping", "A.Wait2 end"}));
}

TEST_F(EngineContract, DeactivatingTheObjectStopsItsRoutinesDisablingTheComponentDoesNot) {
  GameObject* a = eng.createObject("A");
  auto* t = a->addComponent<SpyTarget>();
  t->startRoutine(t->Wait2(), "Wait2");
  // Only the component is switched off; its object stays active, so the routine runs on to its
  // end.
  t->setEnabled(false);
  run.seconds(2.1);
  EXPECT_EQ(journal().back(), "A.Wait2 end");

  t->setEnabled(true);
  RoutineHandle h = t->startRoutine(t->Wait2(), "Wait2");
  EXPECT_TRUE(t->isRunning(h));
  a->setActive(false);
  EXPECT_FALSE(t->isRunning(h));
  a->setActive(true);
  run.seconds(3);
  // The last line is still the second run's beginning: activating the object again neither resumes
  // nor restarts a stopped routine.
  EXPECT_EQ(journal().back(), "A.Wait2 begin");
}

TEST_F(EngineContract, AStoppedRoutineThatIsRunningFinishesItsStepAndEnds) {
  struct Stopper : Component {
    RoutineHandle h;
    Routine R() {
      // Needed before h is used: the routine runs to its first wait inside startRoutine, before
      // the caller has stored the returned handle.
      co_await nextFrame();
      journal().push_back("step");
      // The routine stops itself while it is executing, so its coroutine must stay alive until the
      // next co_await, from which it is not resumed.
      stopRoutine(h);
      journal().push_back("same step");
      co_await nextFrame();
      journal().push_back("never");
    }
  };
  auto* st = eng.createObject("B")->addComponent<Stopper>();
  st->h = st->startRoutine(st->R(), "R");
  run.frames(3);
  EXPECT_EQ(journal(), (Journal{"step", "same step"}));
  EXPECT_FALSE(st->isRunning(st->h));
}

TEST_F(EngineContract, RemovalTakesEffectAtTheEndOfTheFrame) {
  GameObject* parent = eng.createObject("P");
  GameObject* a = eng.createObject("A", parent);
  eng.createObject("B", parent);
  struct Remover : Component {
    Ref<GameObject> victim;
    Ref<GameObject> parent;
    void onUpdate() override {
      if (!victim) return;
      eng().destroy(victim.get());
      // Still there for the rest of the frame: child 0 is still the victim.
      journal().push_back("child0 " + parent->child(0)->name() + " count " + std::to_string(parent->childCount()));
      // Cleared so that later updates return early and the removal is asked for and journaled
      // once.
      victim.reset();
    }
    Engine& eng() { return engine(); }
  };
  auto* r = eng.createObject("R")->addComponent<Remover>();
  r->victim = a;
  r->parent = parent;
  // Watches the object without owning it, so it can be tested after the raw pointer a has become
  // invalid.
  Ref<GameObject> ref(a);
  run.frames(1);
  EXPECT_EQ(journal(), (Journal{"child0 A count 2"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(parent->childCount(), 1u);
  EXPECT_EQ(parent->child(0)->name(), "B");
}

// Schedules SpyTarget.Ping with no delay on `target` from the chosen phase, and destroys
// `target` in the same frame.
class SchedulesAndDestroys : public Component {
 public:
  Ref<SpyTarget> target;
  std::string phase;
  // Keeps onUpdate from starting a second routine on a later frame. A routine clears it just
  // before act(), which would otherwise return at its own guard, and act() sets it again.
  bool done = false;
  void act() {
    if (done || !target) return;
    done = true;
    // Scheduled first, then destroyed: the call is already due when the removal is requested, and
    // must still run before the object goes.
    target->schedule("Ping", 0);
    engine().destroy(&target->gameObject());
  }
  void onUpdate() override {
    if (phase == "update") act();
    if (phase == "routine" && !done) {
      done = true;
      startRoutine(R(), "R");
    }
    if (phase == "endOfFrame" && !done) {
      done = true;
      startRoutine(E(), "E");
    }
  }
  Routine R() {
    // Started from an update, this resumes in the following frame, so the removal falls in that
    // later frame.
    co_await nextFrame();
    done = false;
    act();
  }
  Routine E() {
    // Resumes at the end of the same frame, the latest of the three phases, and the call must
    // still get in before the removal.
    co_await endOfFrame();
    done = false;
    act();
  }
};

class ScheduledCallOnRemoval : public EngineContract, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScheduledCallOnRemoval, ACallDueInTheFrameOfRemovalRunsOnceBeforeIt) {
  auto* t = eng.createObject("T")->addComponent<SpyTarget>();
  auto* s = eng.createObject("S")->addComponent<SchedulesAndDestroys>();
  s->target = t;
  s->phase = GetParam();
  Ref<GameObject> ref(&t->gameObject());
  // More frames than the phases need: the routine phase acts in the second frame, and those left
  // over would show a Ping that ran twice.
  run.frames(4);
  EXPECT_EQ(journal(), (Journal{"T.Ping"}));
  EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Phases, ScheduledCallOnRemoval, ::testing::Values("update", "routine", "endOfFrame"));

TEST_F(EngineContract, ACallScheduledWithNoDelayDuringThePassRunsInTheSamePass) {
  auto* t = eng.createObject("T")->addComponent<SpyTarget>();
  struct Kick : Component {
    Ref<SpyTarget> t;
    bool once = false;
    void onUpdate() override {
      if (once) return;
      once = true;
      // Asked for from an update with a single frame run, so Ping has to come within that same
      // frame.
      t->schedule("Ping", 0);
    }
  };
  eng.createObject("K")->addComponent<Kick>()->t = t;
  run.frames(1);
  EXPECT_EQ(journal(), (Journal{"T.Ping"}));
}

// A call that schedules itself again with no delay would run for ever within its pass: each run
// waits for the next frame's pass (in the removal pass: it leaves with its object), told once.
TEST_F(EngineContract, ACallSchedulingItselfWithNoDelayRunsOnceAFrame) {
  struct Row {
    const char* name;
    bool destroyedWithIt;
    int frames;
    int runs;
  };
  for (const Row& row : {Row{"on a live object", false, 5, 5}, Row{"on an object leaving in that frame", true, 5, 1}}) {
    SCOPED_TRACE(row.name);
    // The journal is shared between rows, unlike the engine and its log, which the new Runner
    // below replaces.
    journal().clear();
    Runner fresh;
    auto* t = fresh.engine().createObject("T")->addComponent<SpyTarget>();
    Ref<GameObject> ref(&t->gameObject());
    t->schedule("PingAgain", 0);
    // Requested before the first frame, so the object leaves at the end of that frame: one run,
    // and none in the four frames after it.
    if (row.destroyedWithIt) fresh.engine().destroy(&t->gameObject());
    fresh.frames(row.frames);
    EXPECT_EQ(journal().size(), static_cast<std::size_t>(row.runs));
    EXPECT_EQ(static_cast<bool>(ref), !row.destroyedWithIt);
    int told = 0;
    for (const auto& line : fresh.engine().log().lines())
      if (line.text.find("\"PingAgain\" schedules itself again with no delay") != std::string::npos) ++told;
    // One line for the whole run, even for the live object, whose call schedules itself again in
    // each of five frames.
    EXPECT_EQ(told, 1);
  }
}

TEST_F(EngineContract, RepeatingCallsAndCancel) {
  auto* t = eng.createObject("T")->addComponent<SpyTarget>();
  t->scheduleRepeating("Ping", 0.5f, 1.0f);
  // Stops 0.1 s past the third call, so small rounding in the frame times can't change the count.
  run.seconds(2.6);  // due at 0.5, 1.5, 2.5
  EXPECT_EQ(t->count, 3);
  t->cancelScheduled("Ping");
  run.seconds(2);
  EXPECT_EQ(t->count, 3);
  EXPECT_FALSE(t->isScheduled());
}

TEST_F(EngineContract, ADestroyedSubscriberIsNeverCalled) {
  Event<> ev;
  GameObject* a = eng.createObject("A");
  auto* sa = a->addComponent<SpyTarget>();
  auto* sb = eng.createObject("B")->addComponent<SpyTarget>();
  // The lambda holds a raw pointer that dangles once A is gone. Passing *sa as the owner is what
  // lets the event drop the subscription in time.
  ev.add(*sa, [sa] { sa->Ping(); });
  ev.add(*sb, [sb] { sb->Ping(); });
  eng.destroy(a);
  run.frames(1);
  ev.invoke();
  EXPECT_EQ(journal(), (Journal{"B.Ping"}));
  // The dead subscription is removed from the list, not just skipped.
  EXPECT_EQ(ev.size(), 1u);
}

TEST_F(EngineContract, TheLastSceneLoadRequestOfAFrameWins) {
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "Start"}]})", "start").ok());
  eng.loadScene("Menu");
  // This scene does not exist, but a later request replaces it, so the name must have no effect
  // here.
  eng.loadScene("levelselecion-that-does-not-exist");
  eng.loadScene("Loading");
  // The requests only ask; the scene changes at the end of the frame.
  EXPECT_EQ(eng.activeSceneName(), "start");
  ASSERT_EQ(eng.pendingSceneLoad().value_or(""), "Loading");
}

TEST_F(EngineContract, MessagesReachEveryComponentThatHasTheOperationAndStartRoutines) {
  GameObject* a = eng.createObject("A");
  auto* t1 = a->addComponent<SpyTarget>();
  a->addComponent<Spy>();
  auto* t2 = a->addComponent<SpyTarget>();
  // The result counts the components that took the message: both SpyTargets, but not the Spy
  // between them.
  EXPECT_EQ(a->sendMessage("Add", Value(3)), 2);
  EXPECT_EQ(t1->count, 3);
  EXPECT_EQ(t2->count, 3);
  EXPECT_EQ(a->sendMessage("Nothing"), 0);
  EXPECT_FALSE(eng.log().contains("has no receiver"));
  // The third argument asks for a log line when nobody receives the message; without it the call
  // above stayed silent.
  a->sendMessage("Nothing", {}, true);
  EXPECT_TRUE(eng.log().contains("message: [A] \"Nothing\" has no receiver"));
  a->sendMessage("Wait2");  // a timed routine called by name starts on its component
  EXPECT_EQ(journal().back(), "A.Wait2 begin");
  a->setActive(false);
  EXPECT_EQ(a->sendMessage("Ping"), 0);  // inactive objects receive no messages
}

TEST_F(EngineContract, EndOfFrameAndPhysicsStepWaits) {
  struct Waits : Component {
    Routine Eof() {
      co_await endOfFrame();
      journal().push_back("eof frame " + std::to_string(time().frameCount()));
    }
    Routine Phys() {
      co_await nextPhysicsStep();
      journal().push_back(std::string("physics step ") + (time().inPhysicsStep() ? "inside" : "outside"));
    }
  };
  auto* w = eng.createObject("W")->addComponent<Waits>();
  w->startRoutine(w->Eof(), "Eof");
  w->startRoutine(w->Phys(), "Phys");
  // Time reaches 0.017 s after one frame and 0.033 s after two, so the first 0.02 s step falls in
  // the second frame.
  run.frames(3);
  // The first frame (1/60 s) is shorter than one fixed step (0.02 s): its end comes first.
  EXPECT_EQ(journal(), (Journal{"eof frame 1", "physics step inside"}));
}

// A predicate that owns its captures is refused when written in place (the compiler destroys such a
// temporary twice); as a named local it is taken.
template <class P>
concept UntilTakes = requires(P&& p) { ls::waitUntil(std::forward<P>(p)); };
// The string gives it a destructor that does real work, which is what sets it apart from
// PlainPredicate.
struct OwningPredicate {  // as a closure capturing a string
  std::string s;
  bool operator()() const { return !s.empty(); }
};
// Holds only a raw pointer, so destroying it does nothing and it may be written in place.
struct PlainPredicate {  // as a closure capturing `this` or a reference
  const int* p;
  bool operator()() const { return *p > 0; }
};
static_assert(!UntilTakes<OwningPredicate>);
// With P as an lvalue reference, P&& collapses to the same reference, so this stands for passing a
// named local.
static_assert(UntilTakes<OwningPredicate&>);
static_assert(UntilTakes<PlainPredicate>);

TEST_F(EngineContract, WaitUntilKeepsItsConditionAliveUntilItHolds) {
  struct Until : Component {
    Routine R() {
      auto flag = std::make_shared<int>(0);
      // A weak reference lets the test raise the flag and later see it freed, without keeping it
      // alive itself.
      watched = flag;
      // A named local because it owns a shared_ptr; written inside the co_await it would be
      // refused, as asserted above.
      auto raised = [flag] { return *flag > 0; };
      co_await waitUntil(raised);
      journal().push_back("condition held");
    }
    std::weak_ptr<int> watched;
  };
  auto* u = eng.createObject("U")->addComponent<Until>();
  u->startRoutine(u->R(), "R");
  run.frames(3);
  EXPECT_TRUE(journal().empty());
  *u->watched.lock() = 1;
  run.frames(1);
  EXPECT_EQ(journal(), (Journal{"condition held"}));
  run.frames(1);
  // The strong references live in the routine's locals and its wait, so expiry shows that the
  // finished coroutine and its captures were destroyed.
  EXPECT_TRUE(u->watched.expired());
}

TEST_F(EngineContract, PhysicsStepsFollowScaledTimeAtTheFixedStep) {
  struct Counter : Component {
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
  };
  auto* c = eng.createObject("C")->addComponent<Counter>();
  run.seconds(1);  // 60 frames of 1/60 s: 50 steps of 0.02 s
  // An exact count: 60 / 60 s divided by 0.02 s is 50, so the part of a step left over in each
  // frame must carry into the next.
  EXPECT_EQ(c->steps, 50);
  eng.time().setTimeScale(0);
  run.seconds(1);
  // At time scale zero another 60 frames add no step.
  EXPECT_EQ(c->steps, 50);
}

TEST_F(EngineContract, RefsReadEmptyOnceTheirTargetIsDestroyed) {
  GameObject* a = eng.createObject("A");
  Ref<GameObject> obj(a);
  Ref<SpyTarget> comp(a->addComponent<SpyTarget>());
  eng.destroy(a);
  EXPECT_TRUE(obj);  // until the end of the frame
  run.frames(1);
  EXPECT_FALSE(obj);
  // Only the object was destroyed, but its component goes with it, and the component's Ref must
  // notice too.
  EXPECT_FALSE(comp);
  EXPECT_EQ(comp.get(), nullptr);
}

TEST_F(EngineContract, DelayedDestroyFollowsScaledTime) {
  GameObject* a = eng.createObject("A");
  Ref<GameObject> ref(a);
  eng.destroy(a, 1.0f);
  run.seconds(0.9);
  EXPECT_TRUE(ref);
  // 0.9 s and 0.2 s make 1.1 s, so the two checks lie on either side of the 1 s delay.
  run.seconds(0.2);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace ls::test
