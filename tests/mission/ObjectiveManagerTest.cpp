// The objective catalogue: found and not-found lookups (with their log line), and overwriting.
#include "app/Runner.h"
#include "mission/ObjectiveManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

class ObjectiveCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    // Entry 1 has no name and an empty description; entry 2 an empty name and no description.
    ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "Objectives", "components": [
      {"type": "ObjectiveManager", "objectives": [
        {"ObjectiveName": "SitInCar", "ObjectiveDescription": "Get into the car", "ObjectiveTime": 125.5},
        {"ObjectiveName": null, "ObjectiveDescription": "", "ObjectiveTime": 0},
        {"ObjectiveName": "", "ObjectiveDescription": null, "ObjectiveTime": -3}]}]}]})")
                    .ok());
    om = run.get<ObjectiveManager>("Objectives");
    ASSERT_NE(om, nullptr);
  }
  // How many "No Objective Found" lines a call wrote.
  template <class F>
  long notFoundLines(F&& call) {
    auto count = [&] {
      auto& lines = run.engine().log().lines();
      return std::count_if(lines.begin(), lines.end(), [](const ls::LogLine& l) { return l.text == "No Objective Found"; });
    };
    long before = count();
    call();
    return count() - before;
  }
  ls::Runner run;
  ObjectiveManager* om = nullptr;
};

TEST_F(ObjectiveCatalogue, GettersGiveTheEntryOrTheNotFoundResult) {
  struct Case {
    int index;
    const char* name;
    long nameLog;
    const char* description;
    long descriptionLog;
    float time;
    long timeLog;
  };
  const Case cases[] = {
      {0, "SitInCar", 0, "Get into the car", 0, 125.5f, 0},
      {1, "", 1, "", 0, 0, 1},   // absent name logs; an empty description is present; time 0 is unset
      {2, "", 0, "", 1, 0, 1},   // an empty name is present; absent description logs; negative time
      {3, "", 1, "", 1, 0, 1},   // index equal to the count
      {99, "", 1, "", 1, 0, 1},
  };
  EXPECT_EQ(om->getObjectivesCount(), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    std::string name, description;
    float time = -1;
    EXPECT_EQ(notFoundLines([&] { name = om->getObjectiveName(c.index); }), c.nameLog);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(notFoundLines([&] { description = om->getObjectiveDescription(c.index); }), c.descriptionLog);
    EXPECT_EQ(description, c.description);
    EXPECT_EQ(notFoundLines([&] { time = om->getObjectiveTime(c.index); }), c.timeLog);
    EXPECT_EQ(time, c.time);
  }
}

TEST_F(ObjectiveCatalogue, SetObjectiveOverwritesInPlaceAndNeverGrows) {
  om->setObjective(1, "Wash", "Take a bath", 30);
  EXPECT_EQ(om->getObjectiveName(1), "Wash");
  EXPECT_EQ(om->getObjectiveDescription(1), "Take a bath");
  EXPECT_EQ(om->getObjectiveTime(1), 30);

  om->setObjective(3, "Extra", "", 10);
  EXPECT_EQ(om->getObjectivesCount(), 3);
  EXPECT_TRUE(run.engine().log().contains("objectives: [Objectives] setObjective: index 3 is outside the 3 objectives"));

  // A NaN limit is not greater than 0, so it reads as unset.
  om->setObjective(0, "SitInCar", "Get into the car", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(notFoundLines([&] { EXPECT_EQ(om->getObjectiveTime(0), 0); }), 1);
}

TEST(ObjectiveCatalogueEmpty, EveryLookupIsNotFound) {
  ls::Runner run;
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "O", "components": [{"type": "ObjectiveManager"}]}]})").ok());
  auto* om = run.get<ObjectiveManager>("O");
  EXPECT_EQ(om->getObjectivesCount(), 0);
  EXPECT_EQ(om->getObjectiveName(0), "");
  EXPECT_EQ(om->getObjectiveDescription(0), "");
  EXPECT_EQ(om->getObjectiveTime(0), 0);
  auto& lines = run.engine().log().lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const ls::LogLine& l) { return l.text == "No Objective Found"; }), 3);
}

}  // namespace
