#pragma once
// Sound on the desktop through SDL2_mixer. Effects are decoded once into memory and played on
// mixer channels (one channel per playing voice, more allocated on demand); the music track is
// streamed, one at a time. Desktops have no vibration motor, so haptics become debug lines.
#include <memory>
#include <string>

#include "platform/AudioBackend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // Opens the audio device at 44.1 kHz stereo. False (with a log line) when there is no
  // device; the caller then keeps the recording backend.
  bool Open();
  void Close();
  bool isOpen() const;

  void Play(int voice, const std::string& clipPath, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) override;
  float ClipLength(const std::string& clipPath) override;
  bool ClipExists(const std::string& clipPath) override;
  void Haptic(HapticKind kind) override;

  // Streamed rather than decoded into memory: the track named "game_bgm" and any Ogg file
  // longer than this many seconds.
  static constexpr double kMusicSeconds = 10.0;
  bool IsMusicClip(const std::string& clipPath);
  int channelCount() const;  // mixer channels allocated so far

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
