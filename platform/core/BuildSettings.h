#pragma once
// Settings of the build, read once from content/build-settings.json:
//
//   { "storePageAddress": "https://play.google.com/store/apps/details?id=..." }
//
// A missing or malformed file, or a setting of the wrong kind, writes an error naming the file
// and the setting, and the game goes on with the defaults below.

#include "platform/core/Engine.h"

#include <filesystem>
#include <string>

namespace ls {

class BuildSettings final : public Service {
 public:
  static constexpr const char* kDefaultStorePageAddress = "https://play.google.com/store/apps/details?id=com.lifesim.game";

  explicit BuildSettings(Engine& engine);

  [[nodiscard]] const std::string& storePageAddress() const { return storePageAddress_; }  // Get the store page, for rating and sharing.
  [[nodiscard]] const std::filesystem::path& file() const { return file_; }
  [[nodiscard]] bool readOk() const { return ok_; }  // Check if the file was read without an error.

 private:
  void read(Log& log);

  std::filesystem::path file_;
  std::string storePageAddress_ = kDefaultStorePageAddress;
  bool ok_ = false;
};

}  // namespace ls
