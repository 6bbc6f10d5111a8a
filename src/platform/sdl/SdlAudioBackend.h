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
  // The same on a thread of its own, returning at once: loading SDL_mixer and finding the
  // device (or, on a machine without sound, trying each sound server and then ALSA) need
  // not hold up the window's first frame. The backend is meant to be set at once; until the
  // device is taken over, each voice's latest request is kept (and counts as playing). The
  // take-over happens in Update, on the first frame after the device is ready, or in
  // WaitForDevice; it starts what should still sound then: loops, and clips whose length has
  // not yet gone by since they were asked for. When no device opens, that says why and the
  // recorder becomes the backend again, as after a failed Open.
  void OpenInBackground();
  // Keeps requests as while opening, before the opening starts: the window starts it after
  // its first frame, since loading libraries beside the start slowed the start itself.
  void HoldRequests();
  // Ends a background opening, waiting for it if need be; true when the device is open.
  bool WaitForDevice();
  bool opening() const;
  void Close();
  bool isOpen() const;

  void Play(int voice, const std::string& clipPath, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) override;
  float ClipLength(const std::string& clipPath) override;
  bool ClipExists(const std::string& clipPath) override;
  void Haptic(HapticKind kind) override;
  void Update(float unscaledDt) override;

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
