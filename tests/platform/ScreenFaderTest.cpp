// The screen fader: fades play one after another in the order asked, each over its own time of
// game time whatever the frame rate, and a scene has one fader, found or made from its template.
#include "app/Runner.h"
#include "platform/services/ScreenFader.h"
#include "tests/platform/ServiceTestSupport.h"

#include <gtest/gtest.h>

namespace ls::test {
namespace {

using Lines = std::vector<std::string>;

ScreenFader* makeFader(Engine& eng, float coverage = 0) {
  auto* f = eng.createObject("Fader")->addComponent<ScreenFader>();
  f->coverage = coverage;
  return f;
}

// Frame times that divide the fade times evenly and that do not: a fade ending mid-frame hands
// its remaining time to the next one.
class FaderTiming : public ::testing::TestWithParam<float> {};

TEST_P(FaderTiming, CoverThenUncoverPlayInOrderEachOverItsTime) {
  RunnerOptions o;
  o.frameTime = GetParam();
  Runner run(o);
  ScreenFader* f = makeFader(run.engine());
  f->FadeIn(1);
  f->FadeOut(2);
  EXPECT_EQ(linesStartingWith(run.engine().log(), "fade:"), (Lines{"fade: in 1"}));  // the second waits
  auto at = [&](double t) {
    run.frames(static_cast<int>(std::lround(t / GetParam())));
    return f->coverage;
  };
  // Times are cumulative; each check runs on to that time.
  EXPECT_NEAR(at(0.6), 0.6f, 1e-4);
  EXPECT_TRUE(f->isFading());
  EXPECT_EQ(f->queuedFades(), 1u);
  EXPECT_NEAR(at(0.6), 1.0f - 0.2f / 2.0f, 1e-4);  // 1.2 s: the uncover began at 1 s
  EXPECT_EQ(linesStartingWith(run.engine().log(), "fade:"), (Lines{"fade: in 1", "fade: out 2"}));
  EXPECT_NEAR(at(1.2), 1.0f - 1.4f / 2.0f, 1e-4);  // 2.4 s
  EXPECT_NEAR(at(0.6), 0.0f, 1e-4);                // 3 s: both done
  EXPECT_FALSE(f->isFading());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FaderTiming, ::testing::Values(0.1f, 0.3f));

TEST(ScreenFader, EachFadeStartsFromWhereTheScreenIs) {
  // The level's start cut-scene asks to cover twice: the second keeps the screen covered.
  Runner run(framesOf(0.1f));
  ScreenFader* f = makeFader(run.engine());
  f->FadeIn(1);
  run.frames(5);
  EXPECT_NEAR(f->coverage, 0.5f, 1e-4);
  f->FadeIn(1);
  f->FadeOut(0.5f);
  run.frames(5);
  EXPECT_NEAR(f->coverage, 1.0f, 1e-4);
  run.frames(5);  // the second cover stays covered for its whole second
  EXPECT_NEAR(f->coverage, 1.0f, 1e-4);
  run.frames(8);  // 2.3 s: the second cover ended at 2 s, the uncover is 0.3 s in
  EXPECT_NEAR(f->coverage, 1.0f - 0.3f / 0.5f, 1e-4);
  EXPECT_EQ(linesStartingWith(run.engine().log(), "fade:"), (Lines{"fade: in 1", "fade: in 1", "fade: out 0.5"}));
}

TEST(ScreenFader, ZeroAndBadTimesFadeAtOnce) {
  Runner run;
  ScreenFader* f = makeFader(run.engine());
  f->FadeIn(0);
  EXPECT_EQ(f->coverage, 1.0f);
  f->FadeOut(-2);
  EXPECT_EQ(f->coverage, 0.0f);
  EXPECT_TRUE(run.engine().log().contains("fade: [Fader] fade time -2 is not a positive number"));
  EXPECT_FALSE(f->isFading());
}

TEST(ScreenFader, TimeScaleZeroHoldsTheFade) {
  Runner run(framesOf(0.1f));
  ScreenFader* f = makeFader(run.engine());
  f->FadeIn(1);
  run.frames(3);
  run.engine().time().setTimeScale(0);
  run.frames(10);
  EXPECT_NEAR(f->coverage, 0.3f, 1e-4);
}

class FaderLookup : public ::testing::Test {
 protected:
  Runner run;
  Engine& eng = run.engine();
  void load(const std::string& objects) {
    auto r = run.loadSceneJson(R"({"objects": [)" + objects + "]}");
    ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  }
};

TEST_F(FaderLookup, MadeOnceFromTheInactiveTemplate) {
  load(R"({"name": "HUD", "children": [
            {"name": "FaderTemplate", "active": false, "components": [{"type": "ScreenFader", "coverage": 1}]}]})");
  GameObject* tmpl = run.find("HUD/FaderTemplate");
  ScreenFader* first = ScreenFader::findOrCreate(eng, tmpl);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(&first->gameObject(), tmpl);
  EXPECT_TRUE(first->gameObject().activeInHierarchy());
  EXPECT_EQ(first->coverage, 1.0f);  // begins as the template says
  EXPECT_FALSE(tmpl->activeSelf());
  EXPECT_EQ(ScreenFader::findOrCreate(eng, tmpl), first);
  EXPECT_EQ(ScreenFader::findOrCreate(eng, tmpl->getComponent<ScreenFader>()), first);
  EXPECT_EQ(eng.findObjectsOfType<ScreenFader>().size(), 1u);
}

TEST_F(FaderLookup, AFaderAlreadyInTheSceneIsTaken) {
  load(R"({"name": "Kept", "components": [{"type": "ScreenFader"}]},
          {"name": "FaderTemplate", "active": false, "components": [{"type": "ScreenFader"}]})");
  EXPECT_EQ(ScreenFader::findOrCreate(eng, run.find("FaderTemplate")), run.get<ScreenFader>("Kept"));
  EXPECT_EQ(eng.roots().size(), 2u);
}

TEST_F(FaderLookup, WithoutATemplateAPlainFaderIsMadeAndTheLackReported) {
  load(R"({"name": "NotAFader"})");
  ScreenFader* f = ScreenFader::findOrCreate(eng, run.find("NotAFader"));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(eng.log().contains("fade: [NotAFader] is not a screen fader template"));
  EXPECT_EQ(ScreenFader::findOrCreate(eng, static_cast<const GameObject*>(nullptr)), f);
}

}  // namespace
}  // namespace ls::test
