// Fuzzes opening the settings store on a file of any bytes, as a crash, a full disk or a careless
// hand may leave it. Besides running clean under ASan and UBSan:
//   - a file that is set aside is kept byte for byte beside the new, empty store;
//   - a file that opens keeps every entry it showed: a write and a reopening lose none of them;
//   - either way the store then takes a write and reads it back after reopening.
// Seeds: stores written by `lifesim prefs` and an empty file (fuzz/seeds.sh).
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fault(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "SettingsStoreOpen fuzz: %s %s\n", what, detail.c_str());
  std::abort();
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool sameEntries(const std::vector<ls::SettingsStore::Entry>& a, const std::vector<ls::SettingsStore::Entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || a[i].kind != b[i].kind || a[i].intValue != b[i].intValue ||
        std::memcmp(&a[i].floatValue, &b[i].floatValue, sizeof(float)) != 0)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = fs::temp_directory_path() / ("lifesim-fuzz-store-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(dir / "settings.sqlite3", std::ios::binary) << bytes;

  ls::Log log;
  std::vector<ls::SettingsStore::Entry> before;
  {
    ls::SettingsStore store(dir, log);
    before = store.entries();
    bool setAside = false;
    for (auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().find(".corrupt-") == std::string::npos) continue;
      if (e.path().filename().string().ends_with("-wal")) continue;
      setAside = true;
      if (readAll(e.path()) != bytes) fault("the file set aside is not the file that was there");
    }
    if (setAside && !before.empty()) fault("a store set aside still shows entries");
    if (!store.saving()) fault("the store cannot be written after opening", store.problem());
    store.setInt("fuzz \x01 key", 7);
  }
  ls::SettingsStore again(dir, log);
  if (again.getInt("fuzz \x01 key") != 7) fault("a write was lost on reopening");
  auto after = again.entries();
  std::erase_if(after, [](const ls::SettingsStore::Entry& e) { return e.key == "fuzz \x01 key"; });
  std::erase_if(before, [](const ls::SettingsStore::Entry& e) { return e.key == "fuzz \x01 key"; });
  if (!sameEntries(before, after)) fault("entries the store showed were lost");
  return 0;
}
