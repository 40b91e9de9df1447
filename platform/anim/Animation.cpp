/*
 * Plays named clips by keeping one playback state per clip and moving its time forward each frame.
 * Lookups go through find, which first calls syncStates, so clips put straight into the public
 * fields are picked up without a registration call. Play and PlayQueued both end in start, which
 * leaves a single clip enabled. The update advances the enabled states and then starts the next
 * queued clip once none is left playing.
 */
#include "platform/anim/Animation.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace ls {

void Animation::reflect(TypeBuilder<Animation>& t) {
  t.field("clip", &Animation::clip)
      .field("clips", &Animation::clips)
      .field("playAutomatically", &Animation::playAutomatically)
      .op("Play", &Animation::playNamed)
      .op("PlayQueued", &Animation::PlayQueued)
      .op("Stop", &Animation::stopAll)
      .op("Sample", &Animation::Sample);
}
LS_REGISTER_COMPONENT(Animation);

// Adds a state for each clip whose name is not yet held. The default clip is taken first, so it
// wins over a same-named entry in clips. States are never removed here, even when a clip leaves
// the fields.
void Animation::syncStates() const {
  auto take = [this](const AnimationClipRef& c) {
    if (!c) return;
    for (auto& s : states_)
      if (s.clip->name == c->name) return;
    states_.push_back(AnimationState{c});
  };
  take(clip);
  for (auto& c : clips) take(c);
}

AnimationState* Animation::find(const std::string& name) const {
  syncStates();
  for (auto& s : states_)
    if (s.clip->name == name) return &s;
  return nullptr;
}

AnimationState* Animation::state(const std::string& name) { return find(name); }
const AnimationState* Animation::state(const std::string& name) const { return find(name); }

std::size_t Animation::clipCount() const {
  syncStates();
  return states_.size();
}

AnimationClipRef Animation::GetClip(const std::string& name) const {
  const AnimationState* s = find(name);
  return s ? s->clip : nullptr;
}

void Animation::AddClip(const AnimationClipRef& added) {
  if (!added || find(added->name)) return;
  clips.push_back(added);
  syncStates();
}

// Leaves queue_ alone, so the update can start one queued clip without dropping those behind it;
// Play(name) clears the queue itself. An unknown name changes no state.
bool Animation::start(const std::string& name, const char* call) {
  AnimationState* s = find(name);
  if (!s) {
    log().warningf("animation: [{}] {}: no clip \"{}\"", gameObject().path(), call, name);
    return false;
  }
  for (auto& other : states_)
    if (&other != s) {
      other.enabled = false;
      other.time = 0;
    }
  // Backwards playback starts from the clip's end.
  s->time = s->speed < 0 ? s->length() : 0;
  s->enabled = true;
  return true;
}

bool Animation::Play() {
  if (!clip) {
    log().warningf("animation: [{}] Play: no default clip", gameObject().path());
    return false;
  }
  return Play(clip->name);
}

bool Animation::Play(const std::string& name) {
  queue_.clear();
  return start(name, "Play");
}

void Animation::PlayQueued(const std::string& name) {
  // Checked now so that an unknown name is reported at the call and never enters the queue.
  if (!find(name)) {
    log().warningf("animation: [{}] PlayQueued: no clip \"{}\"", gameObject().path(), name);
    return;
  }
  if (isPlaying())
    queue_.push_back(name);
  else
    start(name, "PlayQueued");
}

void Animation::Stop() {
  syncStates();
  queue_.clear();
  for (auto& s : states_) {
    s.enabled = false;
    s.time = 0;
  }
}

// Keeps the queue, so if this was the last playing clip, the next update starts the queued one.
void Animation::Stop(const std::string& name) {
  if (AnimationState* s = find(name)) {
    s->enabled = false;
    s->time = 0;
  }
}

bool Animation::isPlaying() const {
  syncStates();
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
  const AnimationState* s = find(name);
  return s && s->enabled;
}

void Animation::Sample() {
  syncStates();
  lastSample_.clear();
  for (auto& s : states_)
    if (s.enabled) lastSample_.emplace_back(s.clip->name, s.time);
}

void Animation::onEnable() {
  if (playAutomatically && clip) Play();
}

void Animation::onUpdate() {
  syncStates();
  float dt = time().deltaTime();
  for (auto& s : states_) {
    if (!s.enabled) continue;
    float len = s.length();
    s.time += dt * s.speed;
    bool pastEnd = s.speed >= 0 ? s.time >= len : s.time <= 0;
    if (!pastEnd) continue;
    // A looping clip of length 0 takes the other branch and ends, since fmod by zero gives NaN.
    if (s.clip->loop && len > 0) {
      s.time = std::fmod(s.time, len);
      // fmod keeps the sign of the time: with length 2, 2.5 wraps to 0.5, but -0.5 stays -0.5 and
      // needs the length added to give 1.5.
      if (s.time < 0) s.time += len;
    } else {
      s.time = s.speed >= 0 ? len : 0;
      s.enabled = false;
    }
  }
  // Runs after the states advance, so a queued clip starts in the frame the last one ends, from
  // its start and without using leftover time.
  if (!queue_.empty() && !isPlaying()) {
    std::string next = queue_.front();
    queue_.pop_front();
    start(next, "PlayQueued");
  }
}

}  // namespace ls
