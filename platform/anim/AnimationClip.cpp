/*
 * Builds immutable, shared animation clips and teaches the reflection system to read, parse, show
 * and copy references to them. Scene JSON goes straight to read, while text goes through parse,
 * which turns it into JSON and hands it to the same read, so both follow one set of rules. A null
 * value clears the reference.
 */
#include "platform/anim/AnimationClip.h"

#include "platform/core/SceneReader.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace ls {

AnimationClipRef makeAnimationClip(std::string name, float length, bool loop) {
  return std::make_shared<const AnimationClip>(AnimationClip{std::move(name), length, loop});
}

namespace {

constexpr const char* kShape = "an animation clip {\"name\": \"Show\", \"length\": seconds[, \"loop\": true]}, or null";

class AnimationClipType final : public ValueType {
 public:
  [[nodiscard]] std::string name() const override { return "animation clip"; }

  void read(void* dst, const nlohmann::json& j, SceneReader& r) const override {
    auto& out = *static_cast<AnimationClipRef*>(dst);
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_object()) {
      r.mismatch(kShape, j);
      return;
    }
    // Filled in locally and published only if every check passes, so bad input leaves dst as it
    // was. Checking continues after an error, so one read can report several.
    AnimationClip clip;
    bool ok = true;
    auto bad = [&](std::string_view expected, const nlohmann::json& v) {
      r.mismatch(expected, v);
      ok = false;
    };
    for (auto& [key, v] : j.items()) {
      auto s = r.at(key);
      if (key == "name") {
        if (!v.is_string() || v.get<std::string>().empty()) bad("a clip name (a text, not empty)", v);
        else clip.name = v.get<std::string>();
      } else if (key == "length") {
        // The finite check also rejects numbers too large for a float, which become infinity when
        // converted.
        if (!v.is_number() || !std::isfinite(v.get<float>()) || v.get<float>() < 0) bad("a length in seconds (0 or more)", v);
        else clip.length = v.get<float>();
      } else if (key == "loop") {
        if (!v.is_boolean()) bad("true or false", v);
        else clip.loop = v.get<bool>();
      } else if (key != "comment") {
        r.error("unknown key \"" + key + "\" of an animation clip (it has name, length, loop)");
        ok = false;
      }
    }
    // The loop sees only keys that are present, so {"name": "Show"} passes it without an error and
    // the missing length is caught here.
    if (!j.contains("name") || !j.contains("length")) {
      r.error(std::string("an animation clip needs \"name\" and \"length\"; expected ") + kShape);
      ok = false;
    }
    if (ok) out = std::make_shared<const AnimationClip>(std::move(clip));
  }

  bool parse(void* dst, std::string_view text, Engine& engine, std::string& error) const override {
    if (text == "null") {
      static_cast<AnimationClipRef*>(dst)->reset();
      return true;
    }
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
      error = std::string("expected ") + kShape + " as JSON, got \"" + std::string(text) + "\"";
      return false;
    }
    SceneReader reader(engine);
    read(dst, j, reader);
    // The caller has room for one message, so only the first of the reader's errors is passed on.
    if (!reader.errors().empty()) {
      error = reader.errors().front();
      return false;
    }
    return true;
  }

  // Gives the bare name, which parse does not accept back; only "null" works both ways.
  [[nodiscard]] std::string show(const void* src) const override {
    const auto& c = *static_cast<const AnimationClipRef*>(src);
    return c ? c->name : "null";
  }

  // Copies the reference, so both sides share one clip; that clip is const, so neither can change
  // it for the other.
  void copy(void* dst, const void* src, const ObjectMap&) const override {
    *static_cast<AnimationClipRef*>(dst) = *static_cast<const AnimationClipRef*>(src);
  }
};

}  // namespace

const ValueType& TypeOf<AnimationClipRef>::get() {
  // Created on the first call and shared by all later ones, so the returned reference stays valid.
  static AnimationClipType t;
  return t;
}

}  // namespace ls
