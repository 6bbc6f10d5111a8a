/*
 * Splits each sound between two places: the page's script makes it audible, while voices_ keeps
 * the time that answers IsPlaying. Play looks the clip up in the manifest's lengths, starts the
 * voice's clock, then tells the page. Update has to be called every frame, as it is what moves
 * those clocks on.
 */
#include "web/platform/WebAudioBackend.h"

#include <emscripten.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

// The page's side lives in web/js/library_orblink.js (orbAudio*, orbVibrate).
extern "C" {
void orbAudioPlay(int voice, const char* clipPath, float volume, int loop);
void orbAudioStop(int voice);
void orbAudioVolume(int voice, float volume);
void orbVibrate(int kind);
}

namespace engine {

namespace {
constexpr const char* kManifest = "/web/manifest.json";
}

bool WebAudioBackend::LoadManifest(const std::string& manifestFile) {
  // Set before the file is opened, so EnsureManifest does not retry and warn again at each call
  // after a failure.
  manifestTried_ = true;
  std::ifstream in(manifestFile);
  if (!in) {
    Log::Warning("WebAudio: no manifest at " + manifestFile + "; the game runs silent");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions turned off, broken JSON gives a value that is not an object, which the next
  // check catches.
  nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
  if (!j.is_object() || !j.contains("audio") || !j["audio"].is_object()) {
    Log::Warning("WebAudio: the manifest has no clip table; the game runs silent");
    return false;
  }
  // A clip without a numeric length is left out and so counts as absent.
  for (auto& [path, clip] : j["audio"].items())
    if (clip.is_object() && clip.contains("seconds") && clip["seconds"].is_number())
      lengths_[path] = clip["seconds"].get<float>();
  return true;
}

void WebAudioBackend::EnsureManifest() {
  if (!manifestTried_) LoadManifest(kManifest);
}

void WebAudioBackend::Play(int voice, const std::string& clipPath, float volume, bool loop) {
  EnsureManifest();
  auto it = lengths_.find(clipPath);
  // An unknown clip changes nothing: whatever the voice was playing goes on.
  if (it == lengths_.end()) {
    Log::Warning("WebAudio: no clip " + clipPath);
    return;
  }
  voices_.Start(voice, it->second, loop);
  orbAudioPlay(voice, clipPath.c_str(), volume, loop ? 1 : 0);
}

void WebAudioBackend::Stop(int voice) {
  voices_.Stop(voice);
  orbAudioStop(voice);
}

void WebAudioBackend::SetVolume(int voice, float volume) { orbAudioVolume(voice, volume); }

bool WebAudioBackend::IsPlaying(int voice) { return voices_.Playing(voice); }

float WebAudioBackend::ClipLength(const std::string& clipPath) {
  EnsureManifest();
  auto it = lengths_.find(clipPath);
  return it == lengths_.end() ? 0.f : it->second;
}

bool WebAudioBackend::ClipExists(const std::string& clipPath) {
  EnsureManifest();
  return lengths_.count(clipPath) != 0;
}

void WebAudioBackend::Haptic(HapticKind kind) { orbVibrate(static_cast<int>(kind)); }

void WebAudioBackend::Update(float unscaledDt) { voices_.Advance(unscaledDt); }

}  // namespace engine
