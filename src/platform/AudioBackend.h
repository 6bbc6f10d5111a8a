#pragma once
// Where sound and vibration go. The engine's audio sources talk to one backend: SDL_mixer on
// the desktop, a recorder headless (so tests can see what would have played).
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class HapticKind { Vibrate, Light, Medium, Heavy, Selection, Success, Warning, Failure };

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // A voice is one engine audio source; ids are never reused during a run.
  virtual void Play(int voice, const std::string& clipPath, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;  // 0 silences without stopping
  virtual bool IsPlaying(int voice) = 0;
  // Seconds, or 0 when the clip cannot be found. clipPath is a resource path without extension.
  virtual float ClipLength(const std::string& clipPath) = 0;
  virtual bool ClipExists(const std::string& clipPath) = 0;
  virtual void Haptic(HapticKind kind) = 0;
  // Advances time for backends that simulate playback (headless).
  virtual void Update(float /*unscaledDt*/) {}

  static void Set(AudioBackend* backend);  // not owned; nullptr restores the recorder
  static AudioBackend& Get();
};

// The headless backend: remembers every call, treats a clip as playing for its length.
class RecordingAudioBackend : public AudioBackend {
 public:
  struct Event {
    enum class Type { Play, Stop, Volume, Haptic } type;
    int voice = 0;
    std::string clip;
    float volume = 0;
    bool loop = false;
    HapticKind haptic = HapticKind::Vibrate;
    double time = 0;
  };
  void Play(int voice, const std::string& clipPath, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) override;
  float ClipLength(const std::string& clipPath) override;
  bool ClipExists(const std::string& clipPath) override;
  void Haptic(HapticKind kind) override;
  void Update(float unscaledDt) override;

  const std::vector<Event>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // Names of clips played (in order), for simple assertions.
  std::vector<std::string> PlayedClips() const;

 private:
  struct VoiceState { bool playing = false; bool loop = false; double endsAt = 0; };
  // What the assets folder says of a clip, read once: a bot plays the same few effects
  // thousands of times, and every play asked the file system twice and read a WAV header.
  struct ClipFacts { bool exists = false; float seconds = 0; };
  const ClipFacts& Facts(const std::string& clipPath);
  std::unordered_map<std::string, ClipFacts> clips_;
  std::string clipsRoot_;  // the assets folder the facts were read from
  std::vector<Event> events_;
  std::unordered_map<int, VoiceState> voices_;  // only voices still sounding
  double now_ = 0;
  VoiceState* Find(int voice);
};

}  // namespace engine
