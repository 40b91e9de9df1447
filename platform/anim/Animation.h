#pragma once
// A legacy animation component: named clips, each with its own playback state (time, speed,
// enabled). Playing a clip stops the others; a queued clip plays once the playing ones have ended.
// Time advances in the frame update by the frame's game time times the clip's speed: a clip with
// speed -1 plays backwards, from its end to its start. A clip that does not loop stops at its end
// (at its start when playing backwards) and keeps that pose.
//
// Headless nothing moves: states, queues and the last sampled pose are what the game and its
// checks read, and what a window front end would pose the object with.

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace ls {

// One clip's playback on an Animation component.
struct AnimationState {
  AnimationClipRef clip;
  float time = 0;        // seconds into the clip
  float speed = 1;       // -1 plays backwards
  bool enabled = false;  // playing: its time advances
  float weight = 1;

  [[nodiscard]] const std::string& name() const { return clip->name; }
  [[nodiscard]] float length() const { return clip->length; }
  [[nodiscard]] float normalizedTime() const { return clip->length > 0 ? time / clip->length : 0; }
};

class Animation final : public Component {
 public:
  static void reflect(TypeBuilder<Animation>& t);

  AnimationClipRef clip;                // the default clip (held among the clips)
  std::vector<AnimationClipRef> clips;  // scene content; add more in code with AddClip
  bool playAutomatically = true;        // play the default clip when the object is shown

  // playing
  bool Play();                                 // Play the default clip; false when there is none.
  bool Play(const std::string& name);          // Play a clip from its start, stopping the others.
  void PlayQueued(const std::string& name);    // Play a clip once the playing ones have ended.
  void Stop();                                 // Stop every clip and forget the queue.
  void Stop(const std::string& name);          // Stop one clip.
  [[nodiscard]] bool isPlaying() const;        // Check if any clip plays.
  [[nodiscard]] bool IsPlaying(const std::string& name) const;

  // clips and states
  void AddClip(const AnimationClipRef& added);  // Hold a clip (nothing if one of its name is held).
  [[nodiscard]] AnimationClipRef GetClip(const std::string& name) const;
  // Get a clip's playback state (nullptr when no clip has that name); it stays valid while the
  // component lives.
  [[nodiscard]] AnimationState* state(const std::string& name);
  [[nodiscard]] const AnimationState* state(const std::string& name) const;
  [[nodiscard]] std::size_t clipCount() const;

  // posing
  void Sample();  // Pose the object at the times of the playing clips, at once.
  // Get what the last Sample() posed: each playing clip's name and time.
  [[nodiscard]] const std::vector<std::pair<std::string, float>>& lastSample() const { return lastSample_; }

  void onEnable() override;
  void onUpdate() override;

 private:
  void syncStates() const;  // take in clips added to the public fields since the last call
  [[nodiscard]] AnimationState* find(const std::string& name) const;
  bool start(const std::string& name, const char* call);
  bool playNamed(const std::string& name) { return Play(name); }
  void stopAll() { Stop(); }

  mutable std::deque<AnimationState> states_;  // a deque: states stay put as clips are added
  std::deque<std::string> queue_;
  std::vector<std::pair<std::string, float>> lastSample_;
};

}  // namespace ls
