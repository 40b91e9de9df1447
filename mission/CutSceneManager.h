#pragma once
// Scene managers that the level keeps references to but that act on nothing themselves: the
// cut-scene manager, the dialogue manager and the settings manager. They have no fields and do
// nothing when they start or on any frame.

#include "platform/core/Component.h"

// ---- cut-scene manager ----
class CutSceneManager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<CutSceneManager>& t);
};

// ---- dialogue manager ----
class DialogueManager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<DialogueManager>& t);
};

// ---- settings manager ----
class SettingManager : public ls::Component {
 public:
  static void reflect(ls::TypeBuilder<SettingManager>& t);
};
