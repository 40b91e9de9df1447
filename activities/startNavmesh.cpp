/*
 * Looks up the start button once, through the tagged manager's HUD, and on its click enables
 * whichever of two movement components share this object.
 */
#include "activities/startNavmesh.h"

#include "activities/NM_MoveToDes.h"
#include "activities/NM_Patrol.h"
#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

void startNavmesh::reflect(ls::TypeBuilder<startNavmesh>& t) {
  t.field("GM", &startNavmesh::GM).op("startNM", &startNavmesh::startNM);
}
LS_REGISTER_COMPONENT(startNavmesh);

void startNavmesh::onStart() {
  ls::GameObject* manager = engine().findWithTag("GameManager");
  GM = manager ? manager->getComponent<GameManager>() : nullptr;
  // The lookup is not repeated, so hudPopupManager and its button must already be set when this
  // runs.
  ls::Button* start = GM && GM->hudPopupManager ? GM->hudPopupManager->StartOKButton.get() : nullptr;
  if (!start) {
    log().warningf("navmesh: [{}] no start button on the GameManager's HUD; the characters stay put", gameObject().path());
    return;
  }
  start->clicked.add(*this, [this] { startNM(); });
}

void startNavmesh::startNM() {
  // Either component may be absent. Nothing here disables them beforehand, so the wait relies on
  // both starting disabled.
  if (auto* patrol = getComponent<NM_Patrol>()) patrol->setEnabled(true);
  if (auto* walker = getComponent<NM_MoveToDes>()) walker->setEnabled(true);
}
