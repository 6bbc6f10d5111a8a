#pragma once
// A component that plays one clip at a time through the audio backend. Each source is one
// backend voice with its own id, never reused during a run, so a stale Stop from a destroyed
// source can never silence a newer one.
#include "platform/Component.h"
#include "platform/Resources.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioSource();
  // A copy (Instantiate) is a new voice that is not playing.
  AudioSource(const AudioSource& o);

  AudioClip clip;
  bool loop = false;
  // Starts the clip each time the source becomes enabled and active.
  bool playOnAwake = false;

  float volume() const { return volume_; }
  // Clamped to 0..1; applies at once to a playing, unmuted voice.
  void SetVolume(float v);
  bool mute() const { return mute_; }
  // A muted voice keeps playing at volume 0, so unmuting resumes where the clip has got to.
  void SetMute(bool m);

  // Restarts the clip from its beginning. Refused (with a warning) on a disabled source or
  // an inactive object; a source without a clip plays nothing.
  void Play();
  void Stop();
  // True from Play until Stop or the end of a non-looping clip.
  bool isPlaying() const;
  int voice() const { return voice_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float AudibleVolume() const { return mute_ ? 0.f : volume_; }

  int voice_;
  float volume_ = 1.f;
  bool mute_ = false;
  bool playing_ = false;  // Play was sent and no Stop since; the backend knows when it ended
};

}  // namespace engine
