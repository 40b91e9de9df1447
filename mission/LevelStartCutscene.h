#pragma once
// The start cut-scene camera: a short camera flight over the level before the player gets
// control. The level controller switches its object on, waits, and switches it off again (or the
// player skips); this component moves the camera meanwhile, in one of six ways.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

#include <cstdint>

// The camera motion of a start cut-scene.
enum class CutSceneType : int32_t { none = 0, lerpFwd = 1, lerpBwd = 2, slerp = 3, rotateAround = 4, Animated = 5 };
LS_ENUM(CutSceneType, {"none", CutSceneType::none}, {"lerpFwd", CutSceneType::lerpFwd},
        {"lerpBwd", CutSceneType::lerpBwd}, {"slerp", CutSceneType::slerp},
        {"rotateAround", CutSceneType::rotateAround}, {"Animated", CutSceneType::Animated});

class LevelStartCutscene : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<LevelStartCutscene>& t);

  CutSceneType cutSceneType = CutSceneType::none;
  ls::Ref<ls::GameObject> Target;  // point moved to or circled; the player when UsePlayerTarget
  float Speed = 1;
  float StopDistance = 0;          // lerpFwd and slerp rest once this close to Target
  bool UsePlayerTarget = false;
  bool UseLookAt = false;          // kept with the scene; no motion uses it
  bool IsSkipAble = false;         // the level shows the skip button only when set
  ls::Vec3 offset;                 // kept with the scene; no motion uses it

  void onStart() override;    // called once the camera object is first switched on
  void onUpdate() override;   // called each frame: one step of the motion
  void onDisable() override;  // called when the camera object is switched off: gives the rig back

 private:
  ls::Ref<ls::GameObject> camerasToOff;  // camera rig kept off while this camera runs
};
