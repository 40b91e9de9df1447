// Services made while the engine walks its services (a speech bubble shown from a physics step
// makes the bubble service) join the walk, and the walk survives the list growing.
#include "app/Runner.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

int madeSteps = 0;

template <int N>
struct Made : Service {
  explicit Made(Engine&) {}
  void onPhysicsStep(float) override { ++madeSteps; }
};

struct Maker : Service {
  explicit Maker(Engine& e) : engine(e) {}
  void onPhysicsStep(float) override {
    if (done) return;
    done = true;
    // Enough new services that the list must grow while it is walked.
    engine.service<Made<0>>(), engine.service<Made<1>>(), engine.service<Made<2>>(), engine.service<Made<3>>();
    engine.service<Made<4>>(), engine.service<Made<5>>(), engine.service<Made<6>>(), engine.service<Made<7>>();
  }
  Engine& engine;
  bool done = false;
};

TEST(EngineServices, AServiceMadeDuringAPhysicsStepJoinsThatStep) {
  Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "A"}]})").ok());
  madeSteps = 0;
  run.engine().service<Maker>();
  run.engine().frame(0.02f);  // one physics step
  EXPECT_EQ(madeSteps, 8);
}

}  // namespace
}  // namespace ls::test
