/*
 * The three exits share one path: leave resets the time scale, plays the sound and starts a
 * routine that waits, then acts on the chosen exit. StartGame skips all that and only messages the
 * round controller. onStart looks up both objects by tag.
 */
#include "quiz/PZBLoadLevel.h"

#include "platform/services/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace Puzzlebox {

void PZBLoadLevel::reflect(ls::TypeBuilder<PZBLoadLevel>& t) {
  t.field("loadDelay", &PZBLoadLevel::loadDelay)
      .field("urlName", &PZBLoadLevel::urlName)
      .field("levelName", &PZBLoadLevel::levelName)
      .field("soundLoad", &PZBLoadLevel::soundLoad)
      .field("soundSourceTag", &PZBLoadLevel::soundSourceTag)
      .field("soundSource", &PZBLoadLevel::soundSource)
      .field("gameController", &PZBLoadLevel::gameController)
      .op("LoadURL", &PZBLoadLevel::LoadURL)
      .op("LoadLevel", &PZBLoadLevel::LoadLevel)
      .op("RestartLevel", &PZBLoadLevel::RestartLevel)
      .op("StartGame", &PZBLoadLevel::StartGame);
}
LS_REGISTER_COMPONENT(Puzzlebox::PZBLoadLevel);

void PZBLoadLevel::onStart() {
  // A tagged object replaces a controller set beforehand, while the sound source is searched for
  // only when unset.
  if (ls::GameObject* g = engine().findWithTag("GameController")) gameController = g;
  if (!soundSource)
    if (ls::GameObject* s = engine().findWithTag(soundSourceTag)) soundSource = s;
}

void PZBLoadLevel::LoadURL() { leave(Then::OpenURL); }
void PZBLoadLevel::LoadLevel() { leave(Then::Load); }
void PZBLoadLevel::RestartLevel() { leave(Then::Reload); }

void PZBLoadLevel::StartGame() {
  if (gameController) gameController->sendMessage("StartGame");
}

void PZBLoadLevel::leave(Then then) {
  // A paused screen leaves at normal speed.
  time().setTimeScale(1);
  // The sound is optional: without a source, clip or audio component the exit still goes ahead.
  if (soundSource && soundLoad)
    if (auto* audio = soundSource->getComponent<ls::AudioSource>()) audio->PlayOneShot(soundLoad);
  startRoutine(Leave(then), "Leave");
}

ls::Routine PZBLoadLevel::Leave(Then then) {
  co_await ls::wait(loadDelay);
  switch (then) {
    case Then::OpenURL: engine().service<ls::Application>().openURL(urlName); break;
    case Then::Load: engine().loadScene(levelName); break;
    // The name is read after the wait, so the scene active at that moment is loaded.
    case Then::Reload: engine().loadScene(engine().activeSceneName()); break;
  }
}

}  // namespace Puzzlebox
