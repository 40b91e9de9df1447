// Scene files: what a good file builds, and the clear message of each kind of bad file.
#include "app/Runner.h"
#include "platform/core/SceneReader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "tests/platform/Spy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace ls::test {
namespace {

// Tests load scenes from JSON text or from files in the runner's data directory, then look at the
// objects built or at the error text. The `SceneFile` fixture gives each test its own `Runner`,
// and files written with `write` are read back through `loadFile` or a `SceneReader`. Bad input is
// checked down to its wording: the file, the path inside it and the fault. The tests on repeated
// loads compare the reader's counters before and after, so the order of writes, waits and loads in
// them matters. The last tests go past reading, to button presses, waking and enum values.
class SceneFile : public ::testing::Test {
 protected:
  // The journal is reached through a free function and is not part of the fixture, so lines from
  // an earlier test could still be in it. The button test compares the whole journal and needs it
  // to start empty.
  void SetUp() override { journal().clear(); }
  void write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // and a load on the next line sees all of it. Opening it truncates, so writing the same name
    // again replaces the old text.
    std::ofstream(run.dataDir() / name) << text;
  }
  LoadResult loadFile(const std::string& name) { return run.loadScene((run.dataDir() / name).string()); }
  // One error to a line, so a test can search all of them at once and print them when it fails. A
  // load without errors gives an empty string.
  std::string errors(const LoadResult& r) {
    std::string s;
    for (auto& e : r.errors) s += e + "\n";
    return s;
  }
  Runner run;
  // Must stay below `run`: members are initialised in the order they are declared, and this
  // reference comes from the runner.
  Engine& eng = run.engine();
};

TEST_F(SceneFile, BuildsObjectsComponentsFieldsAndReferences) {
  // The three references cover the three ways to write a path: "Root" from the top of the scene,
  // "../Sibling" and ".." from the object that holds the component. Sibling is written after the
  // component that names it, so references cannot be bound while the text is still being read in
  // order.
  auto r = run.loadSceneJson(R"({"objects": [
    {"name": "Root", "tag": "GameManager", "position": [1, 2, 3], "rotation": [0, 90, 0], "children": [
      {"name": "Child", "active": false, "components": [
        {"type": "SpyTarget", "count": 4, "speed": 2.5, "label": "hi", "other": "Root"},
        {"type": "SpyTarget", "enabled": false, "other": "../Sibling"},
        {"type": "SpyTarget", "other": ".."}]},
      {"name": "Sibling"}]}]})");
  ASSERT_TRUE(r.ok()) << errors(r);
  // Child is written as inactive, so this also relies on `find` reaching inactive objects.
  GameObject* child = run.find("Root/Child");
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(child->activeSelf());
  EXPECT_EQ(run.find("Root")->tag(), "GameManager");
  // Child gives no position of its own, so it stands at its parent's place: `position()` is in
  // world space, and Root's (1, 2, 3) shows through.
  EXPECT_EQ(child->position(), Vec3(1, 2, 3));
  auto comps = child->getComponents<SpyTarget>();
  // Stops the test here if the count is off, because the lines below index up to `comps[2]`. The
  // components must also come back in the order written.
  ASSERT_EQ(comps.size(), 3u);
  EXPECT_EQ(comps[2]->other.get(), run.find("Root"));
  EXPECT_EQ(comps[0]->count, 4);
  EXPECT_FLOAT_EQ(comps[0]->speed, 2.5f);
  EXPECT_EQ(comps[0]->label, "hi");
  EXPECT_EQ(comps[0]->other.get(), run.find("Root"));
  EXPECT_FALSE(comps[1]->enabled());
  EXPECT_EQ(comps[1]->other.get(), run.find("Root/Sibling"));
}

struct BadCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  const char* name;
  const char* json;
  const char* message;  // a part of the one error expected
};

// `SceneFile` is already a gtest fixture, so only the parameter interface is added; deriving from
// `TestWithParam` as well would bring in a second `Test` base.
class BadSceneFile : public SceneFile, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneFile, IsRefusedWithItsMessageAndNothingIsBuilt) {
  // A good scene is loaded first so that there is something to lose: the checks at the end show
  // that a refused load leaves the running scene and its name alone.
  ASSERT_TRUE(run.loadSceneJson(R"({"objects": [{"name": "Before"}]})", "before").ok());
  const BadCase& c = GetParam();
  // The name given here turns up in the messages as "[bad.json]", which several cases expect.
  auto r = run.loadSceneJson(c.json, "bad");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(errors(r).find(c.message), std::string::npos) << errors(r);
  EXPECT_EQ(eng.activeSceneName(), "before");
  EXPECT_NE(run.find("Before"), nullptr);
}

// Misspelt keys such as "cout" and "postion" are the faults under test. Syntax and number range
// faults are told by line and column, counted from 1: in `  {"name": "A",}` the stray brace is the
// 16th character, and 1e999 starts at the 32nd of its line. Other faults carry a path of keys and
// list indexes counted from 0. The numbers sit just past a limit: 1e39 fits a double but not a
// float, whose largest value is about 3.4e38, and 18446744073709551615 is the largest unsigned
// 64-bit number, far beyond a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadSceneFile,
    ::testing::Values(
        BadCase{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "scene: [bad.json] /objects/0/components/0/type: unknown component type \"Nope\""},
        BadCase{"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "SpyTarget", "cout": 1}]}]})",
                "/objects/0/components/0/cout: unknown field \"cout\" of SpyTarget (fields: count, speed, label, other)"},
        BadCase{"WrongValueType", R"({"objects": [{"name": "A", "components": [{"type": "SpyTarget", "count": "4"}]}]})",
                "/objects/0/components/0/count: expected a whole number (32-bit), got the text \"4\""},
        BadCase{"FloatForInt", R"({"objects": [{"name": "A", "components": [{"type": "SpyTarget", "count": 2.5}]}]})",
                "expected a whole number (32-bit), got the number 2.5"},
        BadCase{"MissingReference", R"({"objects": [{"name": "A", "components": [{"type": "SpyTarget", "other": "A/Nope"}]}]})",
                "/objects/0/components/0/other: reference to missing object \"A/Nope\""},
        BadCase{"ReferenceWithoutComponent",
                R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "SpyTarget", "op": "Ping"}]}]}]})",
                "/objects/0/components/0/onClick/0: object \"A\" has no SpyTarget component"},
        BadCase{"BindingToMissingOperation",
                R"({"objects": [{"name": "A", "components": [{"type": "SpyTarget"}, {"type": "Button", "onClick": [{"target": "A", "component": "SpyTarget", "op": "Pong"}]}]}]})",
                "/objects/0/components/1/onClick/0: SpyTarget has no operation \"Pong\""},
        BadCase{"BindingArgumentCount",
                R"({"objects": [{"name": "A", "components": [{"type": "SpyTarget"}, {"type": "Button", "onClick": [{"target": "A", "component": "SpyTarget", "op": "Add"}]}]}]})",
                "SpyTarget.Add takes 1 argument(s), the binding gives 0"},
        BadCase{"UnknownObjectKey", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
                "/objects/0/postion: unknown key \"postion\""},
        BadCase{"MalformedJson", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "scene: [bad.json] line 2, column 16: malformed JSON: syntax error while parsing object key"},
        BadCase{"NotAScene", R"([1, 2])", "expected an object with the list \"objects\""},
        // Numbers past what the reader or the field can hold are refused, never converted.
        BadCase{"NumberPastADouble", "{\"objects\": [\n {\"name\": \"A\", \"position\": [0, 1e999, 0]}]}",
                "scene: [bad.json] line 2, column 32: number out of range: 1e999"},
        BadCase{"NumberPastAFloat", R"({"objects": [{"name": "A", "components": [{"type": "SpyTarget", "speed": 1e39}]}]})",
                "/objects/0/components/0/speed: expected a number a float can hold, got the number 1e+39"},
        BadCase{"VectorPastAFloat", R"({"objects": [{"name": "A", "scale": [1, -5e38, 1]}]})",
                "/objects/0/scale: expected an array of 3 numbers"},
        BadCase{"VectorWithText", R"({"objects": [{"name": "A", "position": [1, "2", 3]}]})",
                "/objects/0/position: expected an array of 3 numbers [x, y, z], got an array"},
        BadCase{"WholeNumberPastAnInt", R"({"objects": [{"name": "A", "components": [{"type": "SpyTarget", "count": 18446744073709551615}]}]})",
                "/objects/0/components/0/count: expected a whole number (32-bit), got the number 18446744073709551615"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SceneFile, IncludesBuildInPlaceAndACycleIsRefused) {
  // The included piece refers to "Game/Hud", an object of the file that includes it, written after
  // the include. Such a path counts from the top of the whole scene, so it can only be bound once
  // everything has been read.
  write("level.json", R"({"objects": [{"name": "Level1", "components": [{"type": "SpyTarget", "other": "Game/Hud"}]}]})");
  write("game.json", R"({"objects": [{"name": "Game", "children": [{"include": "level.json"}, {"name": "Hud"}]}]})");
  auto ok = loadFile("game.json");
  ASSERT_TRUE(ok.ok()) << errors(ok);
  // The included object takes the place of its include entry, so it comes before Hud instead of
  // being added at the end.
  EXPECT_EQ(run.find("Game")->child(0)->name(), "Level1");
  EXPECT_EQ(run.get<SpyTarget>("Game/Level1")->other.get(), run.find("Game/Hud"));

  // a.json includes b.json, which includes a.json again. The error belongs to the entry that
  // closes the circle, so it names b.json and the path there, not the file the load began with.
  write("a.json", R"({"objects": [{"include": "b.json"}]})");
  write("b.json", R"({"objects": [{"name": "B", "children": [{"include": "a.json"}]}]})");
  auto bad = loadFile("a.json");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(errors(bad).find("include cycle:"), std::string::npos) << errors(bad);
  EXPECT_NE(errors(bad).find("b.json] /objects/0/children/0: include cycle"), std::string::npos) << errors(bad);
}

// A piece included in several places is read once per load but built at each, its relative
// references bound inside its own copy; a piece that cannot be read is told at each inclusion.
TEST_F(SceneFile, APieceIncludedTwiceIsBuiltTwiceAndItsFaultToldTwice) {
  write("piece.json",
        R"({"objects": [{"name": "Piece", "children": [{"name": "Part"}], "components": [{"type": "SpyTarget", "other": "./Part"}]}]})");
  write("two.json", R"({"objects": [{"name": "A", "children": [{"include": "piece.json"}]},
                                    {"name": "B", "children": [{"include": "piece.json"}]}]})");
  auto ok = loadFile("two.json");
  ASSERT_TRUE(ok.ok()) << errors(ok);
  // Both copies hold the same text "./Part". If a bound reference were shared between them, B's
  // piece would point into A's.
  EXPECT_EQ(run.get<SpyTarget>("A/Piece")->other.get(), run.find("A/Piece/Part"));
  EXPECT_EQ(run.get<SpyTarget>("B/Piece")->other.get(), run.find("B/Piece/Part"));

  // Cut off in the middle of an object, so it is malformed; missing.json is never written, so it
  // cannot be read at all. Each is included twice, in turn.
  write("broken.json", R"({"objects": [{"name": "X",)");
  write("twice.json", R"({"objects": [{"include": "broken.json"}, {"include": "missing.json"},
                                      {"include": "broken.json"}, {"include": "missing.json"}]})");
  auto bad = loadFile("twice.json");
  ASSERT_FALSE(bad.ok());
  std::size_t malformed = 0, unreadable = 0;
  for (auto& e : bad.errors) {
    // Adds 1 for an error that holds both texts and 0 otherwise, so the file name and the fault
    // must be in the same message to count.
    malformed += e.find("broken.json") != std::string::npos && e.find("malformed JSON") != std::string::npos;
    unreadable += e.find("missing.json\" cannot be read") != std::string::npos;
  }
  EXPECT_EQ(malformed, 2u) << errors(bad);
  EXPECT_EQ(unreadable, 2u) << errors(bad);
}

// Files parsed once are kept by the process; a load sees every edit made on disk since.
TEST_F(SceneFile, ASceneLoadedAgainSeesEveryEditToItsFiles) {
  // The count goes in as text so that a caller controls the length of the file: "1" and "2" give
  // equally long files, "12" one byte more.
  auto level = [](const char* count) {
    return std::string(R"({"objects": [{"name": "Level", "components": [{"type": "SpyTarget", "count": )") + count + "}]}]}";
  };
  write("level.json", level("1"));
  write("game.json", R"({"objects": [{"name": "Game", "children": [{"include": "level.json"}]}]})");
  ASSERT_TRUE(loadFile("game.json").ok());
  // The counter belongs to the class, not to one reader or runner, so other tests may already have
  // raised it. Only the change from this value means anything.
  const std::size_t parsed = SceneReader::filesParsed();
  ASSERT_TRUE(loadFile("game.json").ok());
  // The second load must parse neither game.json nor level.json again.
  EXPECT_EQ(SceneReader::filesParsed(), parsed);
  EXPECT_EQ(run.get<SpyTarget>("Game/Level")->count, 1);

  struct Edit {
    std::string text;
    const char* error;  // nullptr: loads, with count `count`
    int count;
  };
  // Each edit is loaded over what the one before left behind. The broken text is followed by the
  // text that came before it, so neither an old fault nor an old result may stick. Its closing
  // brace is the 14th character, hence column 14.
  for (const Edit& e : {Edit{level("2"), nullptr, 2},  // the same length as before
                        Edit{level("12"), nullptr, 12},
                        Edit{"{\"objects\": [}", "level.json] line 1, column 14: malformed JSON", 0},
                        Edit{level("12"), nullptr, 12}}) {
    SCOPED_TRACE(e.text);
    write("level.json", e.text);
    auto r = loadFile("game.json");
    if (e.error) {
      EXPECT_NE(errors(r).find(e.error), std::string::npos) << errors(r);
    } else {
      ASSERT_TRUE(r.ok()) << errors(r);
      EXPECT_EQ(run.get<SpyTarget>("Game/Level")->count, e.count);
    }
  }
}

// An include that has not changed since well after its last edit is taken as kept, without
// reading it; every edit is still seen, also one that keeps the file's length and modification
// time, whether it is loaded at once or long after.
TEST_F(SceneFile, AnIncludeLeftAsItWasIsNotReadAgainAndEveryEditIsSeen) {
  const auto file = run.dataDir() / "piece.json";
  // Puts the old modification time back after writing. With one-digit counts the length stays the
  // same too, so neither gives the edit away. The first call has no older file: asking for its
  // time would throw, hence the check.
  auto edit = [&](const char* count) {
    bool existed = std::filesystem::exists(file);
    auto modified = existed ? std::filesystem::last_write_time(file) : std::filesystem::file_time_type();
    write("piece.json", std::string(R"({"objects": [{"name": "Piece", "components": [{"type": "SpyTarget", "count": )") +
                            count + "}]}]}");
    if (existed) std::filesystem::last_write_time(file, modified);
  };
  // The wait makes the file old enough to be taken as kept. With a shorter one, the loads that
  // expect no read could find the file still counted as fresh and fail.
  auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(3100)); };
  // Loads game.json and checks both the value built and how many includes were read for it.
  // `reads` is 0 or 1 because piece.json is the only include. A failed ASSERT leaves only this
  // lambda, so the calls after it still run.
  auto loadsAs = [&](int count, std::size_t reads) {
    std::size_t before = SceneReader::includesReadFromDisk();
    auto r = loadFile("game.json");
    ASSERT_TRUE(r.ok()) << errors(r);
    EXPECT_EQ(run.get<SpyTarget>("Game/Piece")->count, count);
    EXPECT_EQ(SceneReader::includesReadFromDisk() - before, reads);
  };
  edit("1");
  write("game.json", R"({"objects": [{"name": "Game", "children": [{"include": "piece.json"}]}]})");
  settle();
  loadsAs(1, 1);
  loadsAs(1, 0);
  // From here the order matters: the edit is made while the previous text is known and trusted as
  // kept, so a reader going by length and time alone would still build 1.
  edit("2");
  settle();
  loadsAs(2, 1);
  loadsAs(2, 0);
  // No wait this time, so the load comes straight after the edit.
  edit("3");
  loadsAs(3, 1);
  loadsAs(3, 1);  // changed just now: read each time until it has been left alone for a while
}

// Several faults in one reading, each at its own place: a reference read before a fault, an
// include between two faults and a sibling after it must not lend their places to the next one.
TEST_F(SceneFile, EachFaultOfAReadingIsToldAtItsOwnPlace) {
  write("inner.json", R"({"objects": [{"name": "X", "components": [{"type": "SpyTarget", "count": "4"}]}]})");
  // The reference to "A/Nope" is a fault as well, but it is not among those expected below: this
  // test stops at reading, and a missing object is only known when references are bound. The
  // include takes index 0 of the children, so B is at 1 and C at 2.
  write("outer.json", R"({"objects": [{"name": "A",
    "components": [{"type": "SpyTarget", "other": "A/Nope", "speed": true}],
    "children": [{"include": "inner.json"}, {"name": "B", "postion": 1}, {"name": "C", "scale": 2}]}]})");
  SceneReader reader(eng);
  // One fault is enough for nothing to be returned, yet reading goes on past it to collect the
  // rest.
  EXPECT_TRUE(reader.readFile(run.dataDir() / "outer.json").empty());
  // Every fault is told in two ways. The X in inner.json is at /objects/0 of its own file, but its
  // object is "A/X", named through the scene that includes it.
  struct Told {
    const char* file;
    const char* path;    // from the top of that file
    const char* object;  // and the same inside the object it names
    const char* where;
    const char* message;
  };
  // Listed in reading order: A's components first, then its children one by one, with the included
  // file's fault where its include stands.
  const Told told[] = {
      {"outer.json", "/objects/0/components/0/speed", "A", "components/0/speed", "expected a number, got true"},
      {"inner.json", "/objects/0/components/0/count", "A/X", "components/0/count",
       "expected a whole number (32-bit), got the text \"4\""},
      {"outer.json", "/objects/0/children/1/postion", "A/B", "postion", "unknown key \"postion\""},
      {"outer.json", "/objects/0/children/2/scale", "A/C", "scale", "expected an array of 3 numbers"},
  };
  // Must stop the test on a mismatch, since the loop indexes both lists by the size of `told`.
  ASSERT_EQ(reader.problems().size(), std::size(told)) << testing::PrintToString(reader.errors());
  for (std::size_t i = 0; i < std::size(told); ++i) {
    SCOPED_TRACE(reader.errors()[i]);
    const SceneReader::Problem& p = reader.problems()[i];
    EXPECT_EQ(p.file.filename(), told[i].file);
    EXPECT_EQ(p.object, told[i].object);
    EXPECT_EQ(p.where, told[i].where);
    EXPECT_NE(p.message.find(told[i].message), std::string::npos);
    // The bracket before the path and the colon after it pin the path at both ends, so a longer or
    // shorter one does not match.
    EXPECT_NE(reader.errors()[i].find(std::string(told[i].file) + "] " + told[i].path + ": "), std::string::npos);
  }
}

TEST_F(SceneFile, AnErrorInAnIncludedFileNamesThatFile) {
  // Both files have their entry at /objects/0, so the path alone would not tell which one is at
  // fault; the file name in the message does.
  write("inner.json", R"({"objects": [{"name": "X", "components": [{"type": "SpyTarget", "speed": true}]}]})");
  write("outer.json", R"({"objects": [{"include": "inner.json"}]})");
  auto r = loadFile("outer.json");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(errors(r).find("inner.json] /objects/0/components/0/speed: expected a number, got true"), std::string::npos)
      << errors(r);
}

TEST_F(SceneFile, ButtonBindingsCallTheirOperationWithTheArgument) {
  // Target stands outside the canvas and is named from the top of the scene. The button needs the
  // canvas above it, as a press is refused when its canvas is disabled.
  auto r = run.loadSceneJson(R"({"objects": [
    {"name": "Target", "components": [{"type": "SpyTarget"}]},
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Add", "components": [{"type": "Button", "onClick": [
        {"target": "Target", "component": "SpyTarget", "op": "Add", "arg": 5},
        {"target": "Target", "component": "SpyTarget", "op": "Ping"}]}]}]}]})");
  ASSERT_TRUE(r.ok()) << errors(r);
  ASSERT_TRUE(run.press("UI/Add"));
  // Compares the whole list, so the bindings must run in the order written, once each, and "Ping"
  // must work without an "arg".
  EXPECT_EQ(journal(), (std::vector<std::string>{"Target.Add 5", "Target.Ping"}));
  EXPECT_EQ(run.get<SpyTarget>("Target")->count, 6);
}

TEST_F(SceneFile, APersonCanPressOnlyAnActiveInteractableButtonOnAnEnabledCanvas) {
  auto r = run.loadSceneJson(R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "B", "components": [{"type": "Button"}]}]}]})");
  ASSERT_TRUE(r.ok()) << errors(r);
  std::string why;
  // Shows that the button can be pressed as loaded, so each refusal below comes from the one
  // change made just before it.
  EXPECT_TRUE(run.canPress("UI/B"));
  run.get<Button>("UI/B")->interactable = false;
  EXPECT_FALSE(run.canPress("UI/B", &why));
  EXPECT_EQ(why, "it is not interactable");
  // Each obstacle is taken away before the next is set up; with two at once, the reason given
  // would depend on which is checked first.
  run.get<Button>("UI/B")->interactable = true;
  run.get<Canvas>("UI")->setEnabled(false);
  EXPECT_FALSE(run.canPress("UI/B", &why));
  EXPECT_EQ(why, "its canvas UI is disabled");
  run.get<Canvas>("UI")->setEnabled(true);
  run.find("UI/B")->setActive(false);
  // Uses `press` where the others use `canPress`: the real press must refuse too, and give its
  // reason the same way.
  EXPECT_FALSE(run.press("UI/B", &why));
  EXPECT_EQ(why, "its object is inactive");
}

// Looks for an object tagged "Later" when it wakes.
class EarlyLooker : public Component {
 public:
  // Describes no fields, so `found` is not offered to scene files and is set by `onWake` alone.
  static void reflect(TypeBuilder<EarlyLooker>&) {}
  void onWake() override { found = engine().findWithTag("Later") != nullptr; }
  bool found = false;
};
// Makes the type known by name to the reader; without it the scene below would be refused for an
// unknown component type.
LS_REGISTER_COMPONENT(EarlyLooker);

TEST_F(SceneFile, AComponentWakingFindsObjectsWrittenAfterIt) {
  // The object looked for is written after the one that looks. If components woke while the
  // objects were still being made one by one, Second would not exist yet and `found` would stay
  // false.
  auto r = run.loadSceneJson(R"({"objects": [{"name": "First", "components": [{"type": "EarlyLooker"}]},
                                              {"name": "Second", "tag": "Later"}]})");
  ASSERT_TRUE(r.ok()) << errors(r);
  EXPECT_TRUE(run.get<EarlyLooker>("First")->found);
}

TEST_F(SceneFile, EnumsReadByNameOrValue) {
  enum class Kind { Simple = 0, Dialogue = 3 };
  // Registered enums are game types; this one checks the shared reader through a local type.
  static EnumType<Kind> type("Kind", {{"Simple", 0}, {"Dialogue", 3}});
  // Starts at the value that the first parse must change, so a parse that reports success without
  // writing is noticed.
  Kind k = Kind::Simple;
  std::string err;
  EXPECT_TRUE(type.parse(&k, "Dialogue", eng, err));
  EXPECT_EQ(k, Kind::Dialogue);
  // A number is accepted as text too, and stands for the enum's value, not for a position in the
  // list.
  EXPECT_TRUE(type.parse(&k, "0", eng, err));
  EXPECT_EQ(k, Kind::Simple);
  // "Dialog" is only the beginning of a known name and must not match. The check after it shows
  // that a refused text leaves the old value in place.
  EXPECT_FALSE(type.parse(&k, "Dialog", eng, err));
  EXPECT_EQ(type.show(&k), "Simple");
}

}  // namespace
}  // namespace ls::test
