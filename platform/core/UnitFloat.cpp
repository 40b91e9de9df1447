/*
 * Wraps the plain float value type, handing it all reading, parsing, showing and copying, and
 * pulls the result into 0..1 after a read or a successful parse.
 */
#include "platform/core/UnitFloat.h"

#include <algorithm>
#include <cmath>

namespace ls {
namespace {

class UnitFloatType final : public ValueType {
 public:
  [[nodiscard]] std::string name() const override { return "float from 0 to 1"; }
  void read(void* dst, const nlohmann::json& j, SceneReader& r) const override {
    typeOf<float>().read(dst, j, r);
    // Runs even when the read left the old value in place, so that value is clamped too.
    clampAt(dst);
  }
  bool parse(void* dst, std::string_view text, Engine& engine, std::string& error) const override {
    if (!typeOf<float>().parse(dst, text, engine, error)) return false;
    clampAt(dst);
    return true;
  }
  [[nodiscard]] std::string show(const void* src) const override { return typeOf<float>().show(src); }
  void copy(void* dst, const void* src, const ObjectMap& map) const override { typeOf<float>().copy(dst, src, map); }

 private:
  static void clampAt(void* dst) {
    auto* f = static_cast<float*>(dst);
    *f = clampUnit(*f);
  }
};

}  // namespace

// NaN is tested first because std::clamp would return it unchanged; 1.5 gives 1, -0.2 gives 0.
float clampUnit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

const ValueType& unitFloatType() {
  static UnitFloatType t;
  return t;
}

}  // namespace ls
