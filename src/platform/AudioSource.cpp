#include "platform/AudioSource.h"

#include <algorithm>

#include "platform/AudioBackend.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace engine {

namespace {
int NextVoice() {
  static int next = 0;
  return ++next;
}
}  // namespace

AudioSource::AudioSource() : voice_(NextVoice()) {}

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      voice_(NextVoice()),
      volume_(o.volume_),
      mute_(o.mute_) {}

void AudioSource::SetVolume(float v) {
  // NaN fails both comparisons and would reach the mixer; treat it as silence.
  v = v >= 0.f ? std::min(v, 1.f) : 0.f;
  volume_ = v;
  if (!mute_ && isPlaying()) AudioBackend::Get().SetVolume(voice_, volume_);
}

void AudioSource::SetMute(bool m) {
  if (mute_ == m) return;
  mute_ = m;
  if (isPlaying()) AudioBackend::Get().SetVolume(voice_, AudibleVolume());
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource: cannot play a disabled source on \"" + name() + "\"");
    return;
  }
  if (!clip) return;
  AudioBackend::Get().Play(voice_, clip.path, AudibleVolume(), loop);
  playing_ = true;
}

void AudioSource::Stop() {
  // A clip that has already ended needs no Stop; sending none keeps the backend's log to
  // sounds that were really cut short.
  bool sounding = isPlaying();
  playing_ = false;
  if (sounding) AudioBackend::Get().Stop(voice_);
}

bool AudioSource::isPlaying() const { return playing_ && AudioBackend::Get().IsPlaying(voice_); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
