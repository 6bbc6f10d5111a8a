#pragma once
// Sound and vibration in a browser: WebAudio plays the clips (the page fetches and decodes each
// on first use, and unlocks the audio context on the first touch, as browsers require), and
// navigator.vibrate stands for the haptics. Whether a voice is playing is kept here, from the
// clip lengths in the site's manifest, so the game sees the same answers before the page has
// been touched, while a clip is still downloading, and after.
#include <string>
#include <unordered_map>

#include "platform/AudioBackend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
 public:
  void Play(int voice, const std::string& clipPath, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) override;
  float ClipLength(const std::string& clipPath) override;
  bool ClipExists(const std::string& clipPath) override;
  void Haptic(HapticKind kind) override;
  void Update(float unscaledDt) override;

  // Reads the manifest's clip table ("Audio/tap_button" -> seconds); false when it is missing,
  // in which case every clip counts as absent and the game runs silent.
  bool LoadManifest(const std::string& manifestFile);

 private:
  std::unordered_map<std::string, float> lengths_;
  VoiceTimes voices_;
  bool manifestTried_ = false;
  void EnsureManifest();
};

}  // namespace engine
