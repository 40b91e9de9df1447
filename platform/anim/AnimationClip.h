#pragma once
// An animation clip as scenes name it: a name and a length in seconds, and whether it loops.
// Headless a clip has no curves; its name and length are what legacy animations, their queues and
// the checks read. A clip is shared like an asset (copies of an object use the same clip), and the
// game tells clips apart by name. A scene field gives one as {"name": "Show", "length": 0.5}, with
// "loop": true for a clip that wraps around.

#include "platform/core/Reflection.h"

#include <memory>
#include <string>

namespace ls {

struct AnimationClip {
  std::string name;
  float length = 0;   // seconds
  bool loop = false;  // wraps around at its end instead of stopping
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

// Make a clip in code (tests, clips built at run time).
[[nodiscard]] AnimationClipRef makeAnimationClip(std::string name, float length, bool loop = false);

template <>
struct TypeOf<AnimationClipRef> {
  static const ValueType& get();
};

}  // namespace ls
