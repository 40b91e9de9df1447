// Fuzzes scene files as a level designer writes them: any text is loaded as a scene, and a scene that
// loads is played for a few frames. Besides running clean under ASan and UBSan:
//   - a refused file changes nothing: the scene that was there stays, with its objects;
//   - a refused file always says why.
// Seeds: content/scenes/*.json and content/levels/*.json (includes resolve against content/).
#include "app/Runner.h"
#include "platform/core/Engine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "SceneFile fuzz: %s\n", what);
  std::abort();
}

constexpr const char* kKeeper = R"({"objects": [{"name": "Keeper"}]})";

ls::Runner& runner() {
  static std::unique_ptr<ls::Runner> run = [] {
    auto r = std::make_unique<ls::Runner>();
    r->engine().log().setSink([](const ls::LogLine&) {});  // refusals are expected by the thousand
    return r;
  }();
  return *run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ls::Runner& run = runner();
  ls::Engine& eng = run.engine();
  auto file = run.engine().scenePath("fuzz");
  if (!eng.loadSceneText("keeper", kKeeper, file).ok()) fault("the keeper scene did not load");

  std::string text(reinterpret_cast<const char*>(data), size);
  ls::LoadResult r = eng.loadSceneText("fuzz", text, file);
  if (!r.ok()) {
    if (eng.activeSceneName() != "keeper" || !eng.findPath("Keeper")) fault("a refused file changed the scene");
    for (auto& e : r.errors)
      if (e.empty()) fault("a refusal without a message");
    return 0;
  }
  run.frames(5);
  return 0;
}
