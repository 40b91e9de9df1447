/*
 * Registers three managers with empty reflection, so that they exist as component types with no
 * fields or operations.
 */
#include "mission/CutSceneManager.h"

#include "platform/core/Reflection.h"

void CutSceneManager::reflect(ls::TypeBuilder<CutSceneManager>&) {}
LS_REGISTER_COMPONENT(CutSceneManager);

void DialogueManager::reflect(ls::TypeBuilder<DialogueManager>&) {}
LS_REGISTER_COMPONENT(DialogueManager);

void SettingManager::reflect(ls::TypeBuilder<SettingManager>&) {}
LS_REGISTER_COMPONENT(SettingManager);
