/*
 * Moves a start cut-scene camera one step per frame and swaps it with another camera rig. onStart
 * switches that rig off and settles the target, onUpdate applies the chosen motion, and onDisable
 * switches the rig back on.
 */
#include "mission/LevelStartCutscene.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void LevelStartCutscene::reflect(ls::TypeBuilder<LevelStartCutscene>& t) {
  t.field("cutSceneType", &LevelStartCutscene::cutSceneType)
      .field("Target", &LevelStartCutscene::Target)
      .field("Speed", &LevelStartCutscene::Speed)
      .field("StopDistance", &LevelStartCutscene::StopDistance)
      .field("UsePlayerTarget", &LevelStartCutscene::UsePlayerTarget)
      .field("UseLookAt", &LevelStartCutscene::UseLookAt)
      .field("IsSkipAble", &LevelStartCutscene::IsSkipAble)
      .field("offset", &LevelStartCutscene::offset)
      .field("camerasToOff", &LevelStartCutscene::camerasToOff);
}
LS_REGISTER_COMPONENT(LevelStartCutscene);

void LevelStartCutscene::onStart() {
  if (camerasToOff) camerasToOff->setActive(false);
  // The tagged player replaces the authored Target only when UsePlayerTarget is set; if no player
  // is found, the authored one stays.
  if (ls::GameObject* player = engine().findWithTag("Player"); player && UsePlayerTarget) Target = player;
  if (cutSceneType == CutSceneType::Animated)
    if (auto* animator = getComponent<ls::Animator>()) animator->setEnabled(true);
}

void LevelStartCutscene::onUpdate() {
  ls::GameObject& cam = gameObject();
  // This is a fraction of the remaining distance, not a length. With Speed 5 and a 0.02 s frame it
  // is 0.01, so the camera covers 1% of what is left and slows as it nears Target.
  float s = Speed * 0.1f * time().deltaTime();
  switch (cutSceneType) {
    case CutSceneType::lerpFwd:
      if (Target && ls::distance(cam.position(), Target->position()) > StopDistance)
        cam.setPosition(ls::lerp(cam.position(), Target->position(), s));
      break;
    case CutSceneType::lerpBwd:
      // Gliding toward its own child, which moves along: a steady drift for the whole cut-scene.
      if (ls::GameObject* lead = cam.child(0)) cam.setPosition(ls::lerp(cam.position(), lead->position(), s));
      break;
    case CutSceneType::slerp:
      if (Target && ls::distance(cam.position(), Target->position()) > StopDistance)
        cam.setPosition(ls::slerp(cam.position(), Target->position(), s));
      break;
    case CutSceneType::rotateAround:
      // The angle grows steadily by Speed * 10 per second, and StopDistance has no effect here.
      if (Target) cam.rotateAround(Target->position(), ls::Vec3::up(), Speed * 10 * time().deltaTime());
      break;
    case CutSceneType::none:
    // The Animator enabled in onStart supplies the motion, so no position is written here.
    case CutSceneType::Animated:
      break;
  }
}

void LevelStartCutscene::onDisable() {
  // Also called while the scene is being left; the rig is going away with it then.
  if (camerasToOff && !camerasToOff->destroyPending()) camerasToOff->setActive(true);
}
