/*
 * Runs one step of a mission chain, whose steps are sibling objects under one parent. A collider
 * that enters, stays in or leaves the volume is matched against the wanted tag, and a match is
 * kept as the player to turn or place later. The match then acts at once or shows the HUD's action
 * button and waits for its press. PerformAction chooses the work by checkpoint kind, and
 * ActivateNextCheckPoint switches on the next sibling and destroys this object. onStart has to run
 * first, because it finds the level through which the HUD, the button and the animator are
 * reached.
 */
#include "checkpoints/CheckPointSystem.h"

#include "mission/GameManager.h"
#include "mission/HUD_PopupManager.h"
#include "mission/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/services/NavigationHUD.h"
#include "platform/core/Reflection.h"
#include "platform/core/NumberText.h"


LS_RECORD(SetActiveObjects, .field("targetObject", &SetActiveObjects::targetObject)
                                .field("state", &SetActiveObjects::state));

void CheckPointSystem::reflect(ls::TypeBuilder<CheckPointSystem>& t) {
  t.field("trigger", &CheckPointSystem::trigger)
      .field("triggerType", &CheckPointSystem::triggerType)
      .field("checkPointType", &CheckPointSystem::checkPointType)
      .field("AutoAction", &CheckPointSystem::AutoAction)
      .field("ActionTriggerButton", &CheckPointSystem::ActionTriggerButton)
      .field("LM", &CheckPointSystem::LM)
      .field("ObjectiveName", &CheckPointSystem::ObjectiveName)
      .field("objectiveTaskType", &CheckPointSystem::objectiveTaskType)
      .field("PostionToCheckpoint", &CheckPointSystem::PostionToCheckpoint)
      .field("RotationToCheckpoint", &CheckPointSystem::RotationToCheckpoint)
      .field("BeforeActionObject", &CheckPointSystem::BeforeActionObject)
      .field("AfterActionObject", &CheckPointSystem::AfterActionObject)
      .field("ActionDelay", &CheckPointSystem::ActionDelay)
      .field("ActionParticle", &CheckPointSystem::ActionParticle)
      .field("ActionAnimationName", &CheckPointSystem::ActionAnimationName)
      .field("PlayerAnimator", &CheckPointSystem::PlayerAnimator)
      .field("ObjectiveCompletionDelay", &CheckPointSystem::ObjectiveCompletionDelay)
      .field("mapMarker", &CheckPointSystem::mapMarker)
      .field("waitTime", &CheckPointSystem::waitTime)
      .field("inGameCutScene", &CheckPointSystem::inGameCutScene)
      .field("dialogueinput", &CheckPointSystem::dialogueinput)
      .field("usetimer", &CheckPointSystem::usetimer)
      .field("dialoguetime", &CheckPointSystem::dialoguetime)
      .field("Objects", &CheckPointSystem::Objects)
      .field("otherTrigger", &CheckPointSystem::otherTrigger)
      .field("funcionname", &CheckPointSystem::funcionname)
      .field("objects", &CheckPointSystem::objects)
      .field("layerno", &CheckPointSystem::layerno)
      .field("animationname", &CheckPointSystem::animationname)
      .field("timebeforeanim", &CheckPointSystem::timebeforeanim)
      .field("timeafteranim", &CheckPointSystem::timeafteranim)
      .field("val", &CheckPointSystem::val)
      .field("paraname", &CheckPointSystem::paraname)
      .field("waittimeval", &CheckPointSystem::waittimeval)
      // The operations a CallAFunction checkpoint may name in funcionname, and the routines.
      .op("Triggered", &CheckPointSystem::Triggered)
      .op("PerformAction", &CheckPointSystem::PerformAction)
      .op("TaskOK", &CheckPointSystem::TaskOK)
      .op("OnSetActiveObjects", &CheckPointSystem::OnSetActiveObjects)
      .op("ActivateNextCheckPoint", &CheckPointSystem::ActivateNextCheckPoint)
      .op("changescene", &CheckPointSystem::changescene)
      .op("poscheck", &CheckPointSystem::poscheck)
      .op("ObjectiveCompletion", &CheckPointSystem::ObjectiveCompletion)
      .op("playcutscene", &CheckPointSystem::playcutscene)
      .op("startdialogue", &CheckPointSystem::startdialogue)
      .op("onanimplay", &CheckPointSystem::onanimplay)
      .op("fade", &CheckPointSystem::fade)
      .op("wait", &CheckPointSystem::wait);
}
LS_REGISTER_COMPONENT(CheckPointSystem);

namespace {

constexpr const char* kOutOfVehicle = "you need to be out of your vehicle";
constexpr const char* kInVehicle = "you need to be in the vehicle";
constexpr float kMessageSeconds = 2;

std::string showEuler(ls::Quat q) {
  ls::Vec3 e = q.eulerAngles();
  return "(" + ls::formatNumber(e.x) + ", " + ls::formatNumber(e.y) + ", " + ls::formatNumber(e.z) + ")";
}

}  // namespace

// ---- the chain ----

ls::GameObject* nextInChain(const ls::GameObject& self) {
  // The answer is the second remaining child, not a search from self. With children A, B and C, A
  // gets B; once A is marked for destruction the list is B, C, so B gets C.
  ls::GameObject* parent = self.parent();
  if (!parent) return nullptr;
  // A predecessor that already handed over is still a child until the end of the frame; it is not
  // counted, so "child 1" stays the checkpoint after the current one.
  std::vector<ls::GameObject*> chain;
  // self is listed even when it is already marked for destruction, so asking again after its
  // hand-over still gives the same successor.
  for (ls::GameObject* c : parent->children())
    if (c == &self || !c->destroyPending()) chain.push_back(c);
  // A list of one means that self is the last of the chain.
  return chain.size() < 2 ? nullptr : chain[1];
}

void handOverInChain(ls::GameObject& self) {
  ls::GameObject* next = nextInChain(self);
  // The last object of a chain is neither switched off nor destroyed.
  if (!next) return;
  next->setActive(true);
  self.engine().destroy(&self);
}

// ---- start-up ----

void CheckPointSystem::onStart() {
  ls::GameObject* level = engine().findWithTag("LevelManager");
  LM = level ? level->getComponent<LevelManager>() : nullptr;
  if (!LM) {
    log().errorf("checkpoint: [{}] no active object tagged \"LevelManager\" carries a LevelManager; "
                 "the checkpoint cannot report its objective or reach the HUD",
                 gameObject().path());
  } else {
    // This replaces an animator set in the scene, even by null when the level has not fetched its
    // own yet; playerAnimator() tries again later.
    PlayerAnimator = LM->PlayerAnimator;
    // The HUD's button replaces the one from the scene data; without a HUD the scene's button, if
    // set, stays in use.
    if (HUD_PopupManager* h = hud()) ActionTriggerButton = h->ActionButton;
    if (!ActionTriggerButton)
      log().errorf("checkpoint: [{}] the HUD has no ActionButton; the checkpoint cannot wait for a press",
                   gameObject().path());
  }
  // Set even when no level was found: ArrowPointer looks for this tag to choose its target.
  gameObject().setTag("CP");
}

// ---- volume events ----

void CheckPointSystem::onTriggerEnter(ls::Collider& other) {
  // A fresh entry: a Stay checkpoint may fire again for this collider.
  std::erase_if(inside_, [&](const ls::Ref<ls::Collider>& c) { return !c || c.get() == &other; });
  log().info("In Trigger Enter " + other.gameObject().name());
  // The trigger type is tested first because CheckTriggerType is more than a test: it stores the
  // collider or shows a message, which an entry must not do for the Stay and Exit types.
  if (triggerType == TriggerType::Enter && CheckTriggerType(other)) {
    log().info("In Trigger Enter with right player " + otherTrigger->gameObject().name());
    Triggered();
  }
}

void CheckPointSystem::onTriggerStay(ls::Collider& other) {
  // inside_ lists the colliders already handled on this visit, so repeated stay events for one
  // collider fire the checkpoint once.
  if (triggerType != TriggerType::Stay) return;
  for (auto& c : inside_)
    if (c.get() == &other) return;
  // Listed before the check, so that a collider of the wrong kind also gets its message once and
  // not at every stay event.
  inside_.emplace_back(&other);
  if (CheckTriggerType(other)) Triggered();
}

void CheckPointSystem::onTriggerExit(ls::Collider& other) {
  log().info("trig");
  if (triggerType == TriggerType::Exit && CheckTriggerType(other)) {
    log().info("triging");
    Triggered();
  }
  // Leaving withdraws a button that is still waiting for its press; the subscription stays, so
  // coming back shows it again.
  bool withdraw = false;
  // For the Exit type withdraw stays false: this departure has just shown the button, and it must
  // remain until it is pressed.
  if (triggerType == TriggerType::Enter)
    withdraw = CheckTriggerType(other) && buttonShown();
  else if (triggerType == TriggerType::Stay)
    withdraw = isRightKind(other) && buttonShown();  // its message was shown once, on entry
  if (withdraw) {
    showButton(false);
    showControls();
    log().info("controls");
  }
  // Once forgotten, the collider can fire a Stay checkpoint on its next visit; references that
  // have expired are dropped in the same pass.
  std::erase_if(inside_, [&](const ls::Ref<ls::Collider>& c) { return !c || c.get() == &other; });
}

// ---- firing ----

bool CheckPointSystem::isRightKind(const ls::Collider& other) const {
  // Compares tags and changes nothing, so it can be asked where neither a message nor a new
  // otherTrigger is wanted.
  const ls::GameObject& o = other.gameObject();
  return (trigger == Trigger::Player && o.compareTag("Player")) ||
         (trigger == Trigger::Vehicle && o.compareTag("PlayerVehicle"));
}

bool CheckPointSystem::CheckTriggerType(ls::Collider& other) {
  if (isRightKind(other)) {
    // player() reads this, so turning and placing act on the collider that matched last. A
    // mismatch leaves the earlier one in place.
    otherTrigger = &other;
    return true;
  }
  const ls::GameObject& o = other.gameObject();
  const char* message = nullptr;
  // Only the two opposite pairings earn a message; a collider with neither tag is turned away
  // silently.
  if (trigger == Trigger::Player && o.compareTag("PlayerVehicle"))
    message = kOutOfVehicle;
  else if (trigger == Trigger::Vehicle && o.compareTag("Player"))
    message = kInVehicle;
  if (message) {
    if (HUD_PopupManager* h = hud())
      h->ShowMessage(message, kMessageSeconds);
    else
      log().warningf("checkpoint: [{}] no HUD to show \"{}\"", gameObject().path(), message);
  }
  return false;
}

void CheckPointSystem::Triggered() {
  // A checkpoint that has handed over (it leaves at the end of the frame) fires no more: its button
  // would take the controls with no one left to answer the press.
  if (gameObject().destroyPending()) return;
  // An automatic checkpoint never shows the button here, so it takes no controls that would have
  // to be given back.
  if (AutoAction) {
    PerformAction();
    return;
  }
  if (!ActionTriggerButton) {
    log().errorf("checkpoint: [{}] fired, but there is no action button to press", gameObject().path());
    return;
  }
  showButton(true);
  hideControls();
  buttonTookControls_ = true;
  // One subscription however often the player came in: a press acts once.
  if (!subscribed_) {
    ActionTriggerButton->clicked.add(*this, [this] { PerformAction(); });
    subscribed_ = true;
  }
}

void CheckPointSystem::giveBackButtonControls() {
  // Showing the button took the controls away; the kinds that do not give them back at their end
  // (Simple, fader, waiting) would leave the player standing without any.
  if (!buttonTookControls_) return;
  // Cleared before the controls return, so a second call does nothing until the button is shown
  // again.
  buttonTookControls_ = false;
  showControls();
}

void CheckPointSystem::PerformAction() {
  // Hidden before the work starts, so the button cannot be pressed again while a routine is
  // running.
  showButton(false);
  switch (checkPointType) {
    case CheckPoint::Simple: startRoutine(poscheck(), "poscheck"); break;
    case CheckPoint::ObjectiveTask: startRoutine(ObjectiveCompletion(), "ObjectiveCompletion"); break;
    case CheckPoint::Cutscene: startRoutine(playcutscene(), "playcutscene"); break;
    case CheckPoint::Dialogue: startRoutine(startdialogue(), "startdialogue"); break;
    // The one kind that finishes inside this call; the others are started as routines under the
    // name of their method.
    case CheckPoint::SetActive: OnSetActiveObjects(); break;
    case CheckPoint::animation: startRoutine(onanimplay(), "onanimplay"); break;
    case CheckPoint::fader: startRoutine(fade(), "fade"); break;
    case CheckPoint::waiting: startRoutine(wait(), "wait"); break;
    // The kind can be set through reflection, so a number outside the enumeration can arrive here.
    // No hand-over follows, and the checkpoint stays current.
    default:
      log().warningf("checkpoint: [{}] checkPointType {} is no kind of checkpoint; nothing happens", gameObject().path(),
                     static_cast<int>(checkPointType));
      break;
  }
}

// ---- ending ----

void CheckPointSystem::TaskOK() {
  // The objective is reported before the hand-over, so the level hears of it before the next
  // checkpoint is switched on.
  if (LM) LM->TaskCompleted(ObjectiveName);
  ActivateNextCheckPoint();
  // Still valid after the hand-over, since a destroyed object lives until the end of the frame.
  showControls();
}

void CheckPointSystem::OnSetActiveObjects() {
  // Entries apply in list order, so for an object listed twice, on and then off, it ends off. The
  // hand-over comes afterwards and switches the next checkpoint on even if an entry has just
  // switched it off.
  for (auto& entry : Objects)
    if (entry.targetObject) entry.targetObject->setActive(entry.state);
  ActivateNextCheckPoint();
  showControls();
}

void CheckPointSystem::ActivateNextCheckPoint() {
  ls::GameObject* next = nextInChain(gameObject());
  // Null has two causes: the end of the chain, which is normal, and a missing parent, which is
  // reported.
  if (!next) {
    if (!gameObject().parent())
      log().errorf("checkpoint: [{}] has no parent: a checkpoint hands over only within its chain", gameObject().path());
    return;  // the last checkpoint stays current
  }
  // Reached only when there is a successor, so the last checkpoint does not turn the player.
  if (RotationToCheckpoint) turnPlayer();
  next->setActive(true);
  engine().destroy(&gameObject());
}

void CheckPointSystem::changescene() {
  engine().screen().setOrientation(ls::ScreenOrientation::Portrait);
  engine().loadScene("select_map");
}

// ---- helpers ----

HUD_PopupManager* CheckPointSystem::hud() const {
  // The level's HUD, the game flow's HUD and the class-wide one are the same HUD.
  if (LM && LM->hudPopupManager) return LM->hudPopupManager.get();
  if (LM && LM->gameManager && LM->gameManager->hudPopupManager) return LM->gameManager->hudPopupManager.get();
  // This can be null too, so callers test the result before using it.
  return HUD_PopupManager::Instance.get();
}

ls::Animator* CheckPointSystem::playerAnimator() {
  // The first checkpoint starts with the level, before the level has fetched the animator.
  if (!PlayerAnimator && LM) {
    // A found animator is kept in the field and the search is not repeated; a failed search runs
    // again, with its warning, at the next call. The level's own animator is preferred to the one
    // on its player object.
    PlayerAnimator = LM->PlayerAnimator;
    if (!PlayerAnimator && LM->Player) PlayerAnimator = LM->Player->getComponent<ls::Animator>();
  }
  if (!PlayerAnimator) log().warningf("checkpoint: [{}] the player has no Animator to play on", gameObject().path());
  return PlayerAnimator.get();
}

// This is the walking player or the car, whichever matched, and null until a collider of the right
// kind has been accepted.
ls::GameObject* CheckPointSystem::player() const { return otherTrigger ? &otherTrigger->gameObject() : nullptr; }

// Asks the button itself and keeps no flag, because the button belongs to the HUD and others can
// hide it.
bool CheckPointSystem::buttonShown() const { return ActionTriggerButton && ActionTriggerButton->isActiveAndEnabled(); }

void CheckPointSystem::showButton(bool on) {
  if (ActionTriggerButton) ActionTriggerButton->gameObject().setActive(on);
}

void CheckPointSystem::hideControls() {
  if (HUD_PopupManager* h = hud()) h->onhideControl();
}

void CheckPointSystem::showControls() {
  if (HUD_PopupManager* h = hud()) h->onshowcontrol();
}

void CheckPointSystem::turnPlayer() {
  ls::GameObject* p = player();
  if (!p) {
    log().warningf("checkpoint: [{}] no player to turn: no collider has fired the checkpoint", gameObject().path());
    return;
  }
  // The whole rotation is copied, not just the heading, so a tilted checkpoint would tilt the
  // player as well.
  p->setRotation(gameObject().rotation());
  log().info("rotated " + showEuler(p->rotation()) + " " + showEuler(gameObject().rotation()));
}

void CheckPointSystem::placePlayer(ls::Vec3 at, bool keepHeight) {
  if (ls::GameObject* p = player()) {
    // With keepHeight, a target of (4, 0, 9) and a player at y 1.2 give (4, 1.2, 9). The vector is
    // a copy, so the caller's value is unchanged.
    if (keepHeight) at.y = p->position().y;
    p->setPosition(at);
  } else {
    log().warningf("checkpoint: [{}] no player to place: no collider has fired the checkpoint", gameObject().path());
  }
}
