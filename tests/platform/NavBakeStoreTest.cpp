// Navigation bakes shipped with the content: a bake of exactly the same key is taken from the store
// instead of being baked, and gives the same paths; a stale key, or a file that is damaged, bakes
// as before (a damaged one said once in the log); and writing the store is deterministic.
#include "app/Runner.h"
#include "platform/nav/NavBakeStore.h"
#include "platform/nav/Navigation.h"
#include "tests/platform/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace ls::test {
namespace {

namespace fs = std::filesystem;

// A 20 by 20 floor and a wall across it at x `wallX`.
std::string wallScene(float wallX = 0) {
  return R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Wall", "position": [)" +
         std::to_string(wallX) + R"(, 1.5, 0], "components": [{"type": "BoxCollider", "size": [8, 3, 0.4]}]}]})";
}

std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::vector<unsigned char>& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::vector<fs::path> bakeFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  if (fs::is_directory(folder))
    for (const auto& f : fs::directory_iterator(folder)) out.push_back(f.path());
  std::sort(out.begin(), out.end());
  return out;
}

class NavStore : public ::testing::Test {
 protected:
  void SetUp() override {
    content = fs::temp_directory_path() / ("lifesim-navstore-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(content);
    fs::create_directories(content);
    store = content / "navigation";
    Navigation::forgetProcessBakes();  // what other tests of this process baked does not count
  }
  void TearDown() override {
    Navigation::keepEveryBake(false);
    Navigation::forgetProcessBakes();
    fs::remove_all(content);
  }

  std::unique_ptr<Runner> runner(const std::string& scene, const fs::path& in = {}) {
    RunnerOptions o = framesOf(0.1f);
    o.contentDir = in.empty() ? content : in;
    auto r = std::make_unique<Runner>(o);
    LoadResult loaded = r->loadSceneJson(scene);
    EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors[0]);
    return r;
  }
  static NavPath way(Runner& r) { return r.engine().service<Navigation>().findPath({0, 0, -5}, {0, 0, 5}); }

  // Bake the wall scene as `lifesim bake` does and ship it; the way found while baking.
  NavPath ship(float wallX = 0) {
    Navigation::keepEveryBake(true);
    NavPath baked = way(*runner(wallScene(wallX)));
    std::string error;
    EXPECT_EQ(writeNavBakeStore(store, Navigation::everyBake(), error), 1) << error;
    Navigation::keepEveryBake(false);
    Navigation::forgetProcessBakes();  // as a fresh process would
    return baked;
  }

  fs::path content, store;
};

TEST_F(NavStore, AShippedBakeIsTakenInsteadOfBakingAndFindsTheSameWays) {
  NavPath baked = ship();
  ASSERT_GE(baked.corners.size(), 3u) << "round the wall";
  int recast = Navigation::recastBakes(), loaded = Navigation::storeBakes();

  auto run = runner(wallScene());
  NavPath shipped = way(*run);
  EXPECT_EQ(Navigation::recastBakes(), recast) << "the shipped bake is used: nothing baked";
  EXPECT_EQ(Navigation::storeBakes(), loaded + 1);
  EXPECT_EQ(run->engine().service<Navigation>().bakes(), 1);
  ASSERT_EQ(shipped.corners.size(), baked.corners.size());
  for (std::size_t i = 0; i < baked.corners.size(); ++i) EXPECT_EQ(shipped.corners[i], baked.corners[i]) << i;
  // Another way over it, against the mesh Recast makes now.
  std::string error;
  std::optional<std::vector<NavBakeEntry>> files = decodeNavBakeFile(readBytes(bakeFiles(store).at(0)), error);
  ASSERT_TRUE(files) << error;
  auto fresh = NavMesh::bake(files->at(0).key.shapes(), {}, error, files->at(0).key.area ? &*files->at(0).key.area : nullptr);
  ASSERT_TRUE(fresh) << error;
  NavPath across = run->engine().service<Navigation>().findPath({-9, 0, -9}, {9, 0, 9});
  NavPath again = fresh->findPath({-9, 0, -9}, {9, 0, 9});
  ASSERT_TRUE(across.ok()) << across.error;
  EXPECT_EQ(across.corners, again.corners);
  EXPECT_TRUE(run->engine().log().lines().empty()) << Log::format(run->engine().log().lines()[0]);
}

TEST_F(NavStore, ALayoutEditedSinceTheBakeIsBakedAfresh) {
  NavPath shipped = ship(0);
  int recast = Navigation::recastBakes();
  // The wall moved a little in the level file: another key, so another file name.
  auto run = runner(wallScene(1));
  NavPath moved = way(*run);
  EXPECT_EQ(Navigation::recastBakes(), recast + 1);
  ASSERT_TRUE(moved.ok()) << moved.error;
  EXPECT_NE(moved.corners[1], shipped.corners[1]);
  EXPECT_TRUE(run->engine().log().lines().empty()) << "a stale bake is not damage: nothing to say";

  // A file under the very name of the new key that holds the old layout (two keys of one hash)
  // is not taken: the whole key is compared.
  fs::path old = bakeFiles(store).at(0);
  std::string error;
  auto oldEntries = decodeNavBakeFile(readBytes(old), error);
  ASSERT_TRUE(oldEntries) << error;
  NavBakeKey key = NavBakeKey::of(
      {run->get<BoxCollider>("Floor")->worldShape(), run->get<BoxCollider>("Wall")->worldShape()}, {},
      oldEntries->at(0).key.area);
  ASSERT_NE(navBakeFile(store, key.hash()), old);
  fs::copy_file(old, navBakeFile(store, key.hash()));
  std::string refusal;
  EXPECT_FALSE(findNavBake(store, key, refusal));
  EXPECT_EQ(refusal, "") << "the file is sound; it holds another key";
}

TEST_F(NavStore, ADamagedFileIsRefusedOnceInTheLogAndTheGameBakes) {
  struct Damage {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
    const char* said;
  };
  const Damage damages[] = {
      {"cut short", [](auto& b) { b.resize(b.size() - 100); }, "cut short: "},
      {"cut inside the header", [](auto& b) { b.resize(20); }, "cut short: 20 bytes"},
      {"another format version", [](auto& b) { b[8] = 2; }, "format version 2, this game reads version 1"},
      {"an older bake version", [](auto& b) { b[12] = 0; }, "baked by bake version 0"},
      {"a flipped byte in the mesh", [](auto& b) { b[b.size() - 200] ^= 0x10; }, "its checksum does not match"},
      {"not a bake file", [](auto& b) { b.assign({'{', '}'}); }, "not a navigation bake file"},
      {"a longer file", [](auto& b) { b.push_back(0); }, "bytes where it says"},
  };
  ship();
  fs::path file = bakeFiles(store).at(0);
  const std::vector<unsigned char> sound = readBytes(file);
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<unsigned char> bytes = sound;
    d.damage(bytes);
    std::string error;
    EXPECT_FALSE(decodeNavBakeFile(bytes, error));
    EXPECT_NE(error.find(d.said), std::string::npos) << error;

    // Each in a content folder of its own: a file once refused is not read again by the process.
    fs::path dir = content / d.what;
    fs::create_directories(dir / "navigation");
    fs::path damaged = dir / "navigation" / file.filename();
    writeBytes(damaged, bytes);
    int recast = Navigation::recastBakes();
    auto run = runner(wallScene(), dir);
    NavPath p = way(*run);
    EXPECT_EQ(Navigation::recastBakes(), recast + 1) << "baked as if nothing were shipped";
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_GE(p.corners.size(), 3u) << "round the wall";
    // The same layout in the next scene, the process's bake forgotten: the store is not read again.
    Navigation::forgetProcessBakes();
    ASSERT_TRUE(run->loadSceneJson(wallScene()).ok());
    way(*run);
    const auto& lines = run->engine().log().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].text, "nav: [" + damaged.string() + "] refused, baking instead: " + error);
  }
  // Something other than a file in its place.
  fs::path dir = content / "a folder";
  fs::create_directories(dir / "navigation" / file.filename());
  int recast = Navigation::recastBakes();
  auto run = runner(wallScene(), dir);
  EXPECT_TRUE(way(*run).ok());
  EXPECT_EQ(Navigation::recastBakes(), recast + 1);
  EXPECT_TRUE(run->engine().log().contains("refused, baking instead: it is not a file"));
}

TEST_F(NavStore, AnEntryWithAMeshDetourWouldNotLoadIsRefused) {
  // Sound files (their checksums right) holding what Detour would read out of bounds or refuse.
  Navigation::keepEveryBake(true);
  way(*runner(wallScene()));
  const NavBakeEntry baked = Navigation::everyBake().at(0);
  struct Bad {
    const char* what;
    std::function<void(NavBakeData&)> change;
    const char* said;
  };
  const Bad bad[] = {
      {"other bytes", [](NavBakeData& d) { d.bytes.assign(200, 0xab); }, "a mesh Detour does not recognise"},
      {"a byte more", [](NavBakeData& d) { d.bytes.push_back(0); }, "whose header counts"},
      {"a count too large", [](NavBakeData& d) { d.bytes[28] += 1; }, "whose header counts"},
      {"too few bytes", [](NavBakeData& d) { d.bytes.resize(10); }, "a mesh of only 10 bytes"},
      {"polygons miscounted", [](NavBakeData& d) { d.polygons += 1; }, "polygons said to have"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    NavBakeEntry e = baked;
    b.change(e.baked);
    std::string error;
    EXPECT_FALSE(decodeNavBakeFile(encodeNavBakeFile({&e}), error));
    EXPECT_EQ(error.rfind("entry 1 holds ", 0), 0u) << error;
    EXPECT_NE(error.find(b.said), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(decodeNavBakeFile(encodeNavBakeFile({&baked}), error)) << error;
  // A bake that made no mesh is kept as such: its error, no bytes.
  NavBakeEntry none{NavBakeKey::of({}, {}, std::nullopt), {{}, 0, "no solid ground to walk on"}};
  auto back = decodeNavBakeFile(encodeNavBakeFile({&none}), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->at(0).baked.error, "no solid ground to walk on");
  EXPECT_TRUE(back->at(0).key == none.key);
}

TEST_F(NavStore, WritingTheStoreReplacesItsBakesWithTheSameBytesInAnyOrder) {
  Navigation::keepEveryBake(true);
  for (float x : {0.0f, 1.0f, -1.0f}) way(*runner(wallScene(x)));
  std::vector<NavBakeEntry> bakes = Navigation::everyBake();
  ASSERT_EQ(bakes.size(), 3u);
  // Each key gives its solids back exactly.
  for (const NavBakeEntry& b : bakes) EXPECT_TRUE(NavBakeKey::of(b.key.shapes(), b.key.shape, b.key.area) == b.key);

  fs::create_directories(store);
  writeBytes(store / "0123456789abcdef.navbake", {1, 2, 3});  // a layout no longer met
  writeBytes(store / "README.md", {'h', 'i'});
  std::string error;
  ASSERT_EQ(writeNavBakeStore(store, bakes, error), 3) << error;
  std::vector<fs::path> files = bakeFiles(store);
  ASSERT_EQ(files.size(), 4u);
  EXPECT_FALSE(fs::exists(store / "0123456789abcdef.navbake"));
  EXPECT_TRUE(fs::exists(store / "README.md")) << "only bakes are replaced";
  std::vector<std::vector<unsigned char>> first;
  for (const fs::path& f : files) first.push_back(readBytes(f));

  std::reverse(bakes.begin(), bakes.end());
  bakes.push_back(bakes.front());  // met twice
  ASSERT_EQ(writeNavBakeStore(store, bakes, error), 3) << error;
  ASSERT_EQ(bakeFiles(store), files);
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(readBytes(files[i]), first[i]) << files[i];
}

}  // namespace
}  // namespace ls::test
