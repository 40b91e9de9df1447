// Materials read from content/resources/Materials/NAME.json: a colour and a texture, both
// optional; a broken file is named in the log and shows magenta, so the mistake is seen.
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "tests/platform/SettingsStoreTempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace ls {
namespace {

class MaterialFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "Materials");
    std::filesystem::create_directories(dir.path() / "Images");
    std::ofstream(dir.path() / "Images" / "wood.png") << "not read here";
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / "Materials" / (name + ".json")) << text;
  }
  [[nodiscard]] std::string errors() const {
    std::string out;
    for (auto& l : log.lines())
      if (l.level == LogLevel::Error) out += l.text + "\n";
    return out;
  }
  test::SettingsStoreTempDir dir;
  Log log;
};

TEST_F(MaterialFile, ReadsColourAndTextureAndIsSharedByName) {
  write("Wall", R"({"color": "#ff8000", "texture": "Images/wood"})");
  write("Glass", R"({"color": [0.5, 0.75, 1, 0.25]})");
  Resources res(dir.path(), log);
  MaterialRef wall = res.material("Wall");
  EXPECT_EQ(wall->color, Color::bytes(255, 128, 0));
  ASSERT_TRUE(wall->mainTexture);
  EXPECT_EQ(wall->mainTexture->path, "Images/wood");
  EXPECT_EQ(res.material("Wall"), wall);
  EXPECT_EQ(res.material("Glass")->color, Color(0.5f, 0.75f, 1, 0.25f));
  EXPECT_FALSE(res.material("Glass")->mainTexture);
  MaterialRef none = res.material("NoFile");
  EXPECT_EQ(none->color, Color::white());
  EXPECT_FALSE(none->mainTexture);
  EXPECT_EQ(errors(), "");
}

// A PNG's first 24 bytes: the signature and the header chunk, which holds the size.
std::string pngHeader(uint32_t w, uint32_t h) {
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h})
    for (int shift : {24, 16, 8, 0}) s += static_cast<char>((v >> shift) & 0xff);
  return s;
}

// The process keeps what it read of an asset file for the next engine, as long as the file stays
// as it was: an edit is seen, also one that keeps the file's length and modification time, and a
// broken file is told by every engine that uses it.
TEST_F(MaterialFile, ALaterEngineSeesEveryEditOfAFileAnEarlierOneRead) {
  write("Wall", R"({"color": "#ff0000"})");
  write("Broken", R"({"color": )");
  auto picture = dir.path() / "Images" / "big.png";
  std::ofstream(picture, std::ios::binary) << pngHeader(64, 32);
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));  // the files' last change now lies well back
  for (int engine = 1; engine <= 2; ++engine) {
    SCOPED_TRACE(engine);
    Resources res(dir.path(), log);
    EXPECT_EQ(res.material("Wall")->color, Color::bytes(255, 0, 0));
    EXPECT_EQ(res.material("Broken")->color, kBadMaterialColor);
    ASSERT_TRUE(res.sprite("Images/big"));
    EXPECT_EQ(res.sprite("Images/big")->width, 64);
  }
  std::string told = errors();
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 2) << told;

  for (auto& file : {dir.path() / "Materials" / "Wall.json", picture}) {
    auto modified = std::filesystem::last_write_time(file);
    if (file == picture)
      std::ofstream(picture, std::ios::binary) << pngHeader(128, 32);
    else
      write("Wall", R"({"color": "#0000ff"})");
    std::filesystem::last_write_time(file, modified);
  }
  Resources res(dir.path(), log);
  EXPECT_EQ(res.material("Wall")->color, Color::bytes(0, 0, 255));
  EXPECT_EQ(res.sprite("Images/big")->width, 128);
}

struct BadMaterial {
  const char* text;
  const char* says;  // part of the logged error after the file's name
};

class BadMaterialFile : public MaterialFile, public ::testing::WithParamInterface<BadMaterial> {};

TEST_P(BadMaterialFile, IsNamedInTheLogAndTheMaterialShowsMagenta) {
  write("Broken", GetParam().text);
  Resources res(dir.path(), log);
  MaterialRef m = res.material("Broken");
  EXPECT_EQ(m->color, kBadMaterialColor);
  EXPECT_FALSE(m->mainTexture);
  std::string e = errors();
  EXPECT_NE(e.find("Materials/Broken.json]"), std::string::npos) << e;
  EXPECT_NE(e.find(GetParam().says), std::string::npos) << e;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadMaterialFile,
    ::testing::Values(BadMaterial{R"({"color": "#ff80)", "not a JSON object"},
                      BadMaterial{R"([1, 2])", "not a JSON object"},
                      BadMaterial{R"({"color": "orange"})", R"("color" is "orange")"},
                      BadMaterial{R"({"color": [1, "x", 0]})", R"("color" is [1,"x",0])"},
                      BadMaterial{R"({"color": "#00ff00", "texture": "Images/oak"})", R"("texture" "Images/oak" names no picture)"},
                      BadMaterial{R"({"texture": 3})", R"("texture" 3 names no picture)"},
                      BadMaterial{R"({"colour": "#ff0000"})", R"(unknown key "colour")"}));

// A picture tells its size from its header; a sound its length from its chunks, wherever the
// format chunk lies, and 0 (with a warning naming the file) when it is no PCM WAV.
TEST_F(MaterialFile, PicturesAndSoundsTellTheirSizeAndLength) {
  auto bytes = [](std::initializer_list<std::pair<const char*, uint32_t>> parts) {
    std::string b;
    for (auto& [text, le32] : parts) {
      if (text) b += text;
      else for (int i = 0; i < 4; ++i) b += static_cast<char>((le32 >> (8 * i)) & 0xff);
    }
    return b;
  };
  const std::string fmt = bytes({{"fmt ", 0}, {nullptr, 16}, {nullptr, 0x00010001}, {nullptr, 8000}, {nullptr, 4000},
                                 {nullptr, 0x00080001}});
  const std::string data = bytes({{"data", 0}, {nullptr, 2000}});
  std::filesystem::create_directories(dir.path() / "Sounds");
  struct Case {
    const char* name;
    std::string file;
    float length;
  };
  for (const Case& c : {Case{"plain", bytes({{"RIFF", 0}, {nullptr, 0}, {"WAVE", 0}}) + fmt + data, 0.5f},
                        // A chunk of odd size before the format, padded to an even length.
                        Case{"listed", bytes({{"RIFF", 0}, {nullptr, 0}, {"WAVE", 0}, {"LIST", 0}, {nullptr, 3}, {"abc", 0}}) +
                                           std::string(1, '\0') + fmt + data,
                             0.5f},
                        Case{"cut", bytes({{"RIFF", 0}, {nullptr, 0}, {"WAVE", 0}}) + fmt.substr(0, 12), 0},
                        Case{"text", "not a sound at all", 0}}) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.path() / "Sounds" / (std::string(c.name) + ".wav"), std::ios::binary) << c.file;
    Resources res(dir.path(), log);
    AudioClipRef clip = res.clip(std::string("Sounds/") + c.name);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, c.length);
    EXPECT_EQ(log.contains(std::string(c.name) + ".wav] not a PCM WAV file"), c.length == 0);
  }
  std::string png = "\x89PNG\r\n\x1a\n" + bytes({{nullptr, 0x0d000000}, {"IHDR", 0}, {nullptr, 0x40010000}, {nullptr, 0x20000000}});
  std::ofstream(dir.path() / "Images" / "wide.png", std::ios::binary) << png;
  Resources res(dir.path(), log);
  SpriteRef wide = res.sprite("Images/wide");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width, 320);
  EXPECT_EQ(wide->height, 32);
}

}  // namespace
}  // namespace ls
