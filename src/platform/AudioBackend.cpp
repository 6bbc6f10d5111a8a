/*
 * Chooses the backend that sound calls reach, and implements the headless one, which plays nothing
 * but logs each call with its time. Whether a voice still sounds is worked out from the clip's
 * length against a clock that moves only in Update. Lengths come from the asset files through
 * Facts, which reads each clip once per assets folder.
 */
#include "platform/AudioBackend.h"

#include <algorithm>
#include <cstdio>

#include "platform/Log.h"
#include "platform/RecentLog.h"
#include "platform/Resources.h"

namespace engine {

namespace {
RecordingAudioBackend& DefaultRecorder() {
  static RecordingAudioBackend recorder;
  return recorder;
}
AudioBackend* g_backend = nullptr;

// Reads a WAV header for the length; other formats (the Ogg music) count as one minute, which
// is only used to decide when a headless one-shot stops playing.
float WavSeconds(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return 0;
  unsigned char h[44];
  size_t n = std::fread(h, 1, sizeof h, f);
  std::fclose(f);
  // A file shorter than 44 bytes takes this way out too, whatever it starts with.
  if (n < 44 || std::string(reinterpret_cast<char*>(h), 4) != "RIFF") return 60.f;
  // Joins four bytes, lowest first, so the result does not depend on the machine's byte order.
  auto u32 = [&](int o) { return uint32_t(h[o]) | uint32_t(h[o + 1]) << 8 | uint32_t(h[o + 2]) << 16 | uint32_t(h[o + 3]) << 24; };
  uint32_t byteRate = u32(28);
  uint32_t dataSize = u32(40);
  // 88200 bytes of data at 44100 bytes per second last 2 seconds; a zero rate gives 0 instead of a
  // division by zero.
  return byteRate ? float(dataSize) / float(byteRate) : 0.f;
}
}  // namespace

void AudioBackend::Set(AudioBackend* backend) { g_backend = backend; }
AudioBackend& AudioBackend::Get() { return g_backend ? *g_backend : DefaultRecorder(); }

void VoiceTimes::Advance(double dt) {
  now_ += dt;
  // Uses the same limit as Playing, so forgetting a voice never changes the answer; looping voices
  // stay until stopped.
  std::erase_if(voices_, [this](const auto& v) { return !v.second.loop && now_ >= v.second.endsAt; });
}

void RecordingAudioBackend::Play(int voice, const std::string& clipPath, float volume, bool loop) {
  events_.push_back({Event::Type::Play, voice, clipPath, volume, loop, HapticKind::Vibrate, voices_.Now()});
  const ClipFacts& clip = Facts(clipPath);
  // A missing clip is still logged as played, but the voice falls silent, ending whatever it
  // played before.
  if (clip.exists) voices_.Start(voice, clip.seconds, loop);
  else voices_.Stop(voice);
}

void RecordingAudioBackend::Stop(int voice) {
  events_.push_back({Event::Type::Stop, voice, {}, 0, false, HapticKind::Vibrate, voices_.Now()});
  voices_.Stop(voice);
}

void RecordingAudioBackend::SetVolume(int voice, float volume) {
  events_.push_back({Event::Type::Volume, voice, {}, volume, false, HapticKind::Vibrate, voices_.Now()});
}

bool RecordingAudioBackend::IsPlaying(int voice) { return voices_.Playing(voice); }

const RecordingAudioBackend::ClipFacts& RecordingAudioBackend::Facts(const std::string& clipPath) {
  if (clipsRoot_ != Resources::Root()) {  // tests point the assets elsewhere
    clips_.clear();
    clipsRoot_ = Resources::Root();
  }
  auto it = clips_.find(clipPath);
  if (it != clips_.end()) return it->second;
  ClipFacts f;
  std::string file = Resources::FindFile(clipPath, {".wav", ".ogg"});
  f.exists = !file.empty();
  f.seconds = f.exists ? WavSeconds(file) : 0.f;
  // Missing clips are remembered as well. The reference outlives later insertions, since
  // unordered_map does not move its elements, but not the clear above.
  return clips_.emplace(clipPath, f).first->second;
}

float RecordingAudioBackend::ClipLength(const std::string& clipPath) { return Facts(clipPath).seconds; }

bool RecordingAudioBackend::ClipExists(const std::string& clipPath) { return Facts(clipPath).exists; }

void RecordingAudioBackend::Haptic(HapticKind kind) {
  events_.push_back({Event::Type::Haptic, 0, {}, 0, false, kind, voices_.Now()});
}

void RecordingAudioBackend::Update(float unscaledDt) {
  voices_.Advance(unscaledDt);
  KeepRecent(events_);
}

std::vector<std::string> RecordingAudioBackend::PlayedClips() const {
  std::vector<std::string> out;
  for (auto& e : events_)
    if (e.type == Event::Type::Play) out.push_back(e.clip);
  return out;
}

}  // namespace engine
