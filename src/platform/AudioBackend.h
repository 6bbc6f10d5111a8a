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

// Which voices still sound, told from the clips' lengths, for backends that cannot ask the
// output itself (the headless recorder; the page, before it is touched and while a clip loads).
class VoiceTimes {
 public:
  // Starts `voice` now, replacing what it played before.
  void Start(int voice, double seconds, bool loop) { voices_[voice] = {loop, now_ + seconds}; }
  void Stop(int voice) { voices_.erase(voice); }
  bool Playing(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && (it->second.loop || now_ < it->second.endsAt);
  }
  // Voices that have ended are forgotten, so a long run (or a bot rebooting the scene thousands
  // of times) does not make every query slower.
  void Advance(double dt);
  double Now() const { return now_; }

 private:
  struct Voice {
    bool loop = false;
    double endsAt = 0;
  };
  std::unordered_map<int, Voice> voices_;
  double now_ = 0;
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
  // What the assets folder says of a clip, read once: a bot plays the same few effects
  // thousands of times, and every play asked the file system twice and read a WAV header.
  struct ClipFacts { bool exists = false; float seconds = 0; };
  const ClipFacts& Facts(const std::string& clipPath);
  std::unordered_map<std::string, ClipFacts> clips_;
  std::string clipsRoot_;  // the assets folder the facts were read from
  std::vector<Event> events_;
  VoiceTimes voices_;
};

}  // namespace engine
