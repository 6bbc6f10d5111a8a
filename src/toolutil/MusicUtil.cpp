#include "toolutil/MusicUtil.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/AudioBackend.h"
#include "platform/Haptics.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

namespace {

// NaN counts as silence rather than reaching the mixer or the stored text.
float Clamp01(float v) {
  if (!(v >= 0.f)) return 0.f;
  return v > 1.f ? 1.f : v;
}

// The float's shortest decimal form as a double, so 0.7f is stored as 0.7 rather than
// 0.699999988079071.
// The fewest significant digits that read back as the same float (nine always do). Not
// std::to_chars: the web build's standard library has no float overload of it.
double StoredNumber(float f) {
  char buf[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return std::strtod(buf, nullptr);
}

bool ReadVolume(const nlohmann::json& j, const char* member, float& out) {
  auto it = j.find(member);
  if (it == j.end()) return true;
  if (!it->is_number()) return false;
  double d = it->get<double>();
  if (!std::isfinite(d)) return false;
  float v = Clamp01(static_cast<float>(d));
  out = v;
  return d >= 0.0 && d <= 1.0;
}

bool ReadSwitch(const nlohmann::json& j, const char* member, bool& out) {
  auto it = j.find(member);
  if (it == j.end()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

MusicUtil* MusicUtil::Instance() {
  if (MusicUtil* m = _Instance.get()) return m;
  GameObject* go = GameObject::Create("Music");
  MusicUtil* m = go->AddComponent<MusicUtil>();
  // Awake has already set it up, except while a scene is being built, when Awake waits for
  // the scene to finish; the caller is about to play through it, so set up now.
  m->SetUp();
  return m;
}

void MusicUtil::Awake() { SetUp(); }

void MusicUtil::SetUp() {
  if (setUp_) return;
  setUp_ = true;
  if (MusicUtil* other = _Instance.get(); other && other != this) {
    // A scene that holds its own copy would otherwise add a second music track and a second
    // pool on every load of that scene.
    engine::Log::Warning("MusicUtil: an instance already exists; the copy on \"" + name() +
                         "\" removes itself");
    GameObject::Destroy(this);
    return;
  }
  GameObject::DontDestroyOnLoad(gameObject());
  _Instance = this;

  GetLocalData();

  AllClip.clear();
  for (const AudioClip& clip : engine::Resources::LoadAllAudioClips(ResoureAuidoPath)) {
    if (!AllClip.emplace(clip.name, clip).second)
      engine::Log::Warning("MusicUtil: a second clip named \"" + clip.name + "\" is skipped");
  }

  AllEffectSources.clear();
  CurrEffectPlayingSources.clear();
  AudioSource* bg = gameObject()->AddComponent<AudioSource>();
  bg->loop = true;
  bg->playOnAwake = false;
  BgSource = bg;
  for (int i = 0; i < InitialEffectSources; ++i) AddEffectSource();

  SetBgMute(!MusicInfo.IsBgMusic);
  SetEffectMute(!MusicInfo.IsEffectMusic);
}

AudioSource* MusicUtil::AddEffectSource() {
  AudioSource* s = gameObject()->AddComponent<AudioSource>();
  s->loop = false;
  s->playOnAwake = false;
  // A source added while everything is silenced must not be the one sound that is heard.
  s->SetMute(effectMute_);
  AllEffectSources.emplace_back(s);
  return s;
}

void MusicUtil::Update() { CheckEffectFinish(); }

void MusicUtil::OnDestroy() {
  // Only this component may be going while its object stays; its sources go with it, so a
  // later instance does not play beside an orphaned music track.
  if (_Instance.get() != this) return;
  if (AudioSource* bg = BgSource.get()) {
    bg->Stop();
    GameObject::Destroy(bg);
  }
  for (auto& r : AllEffectSources) {
    if (AudioSource* s = r.get()) {
      s->Stop();
      GameObject::Destroy(s);
    }
  }
  _Instance = nullptr;
}

// ---- playing ----

void MusicUtil::PlayBGMusic(const std::string& clipName) {
  const AudioClip* clip = GetAudioClipByName(clipName);
  AudioSource* bg = BgSource.get();
  if (!clip || !bg) return;
  bg->Stop();
  bg->clip = *clip;
  bg->SetVolume(MusicInfo.IsBgMusic ? MusicInfo.BGValue : 0.f);
  bg->Play();
}

void MusicUtil::PlayEffectMusic(const std::string& clipName, bool isCover) {
  if (!MusicInfo.IsEffectMusic) return;
  const AudioClip* clip = GetAudioClipByName(clipName);
  if (!clip) return;
  if (isCover) StopAllEffectMusic();
  AudioSource* s = GetIdleEffectAudioSource();
  if (!s) return;
  // A source that finished since the last sweep may still stand in another clip's list;
  // left there, stopping that clip would cut this sound.
  for (auto& [name, list] : CurrEffectPlayingSources)
    std::erase_if(list, [s](const engine::Ref<AudioSource>& r) { return r == s; });
  s->clip = *clip;
  s->SetVolume(MusicInfo.EffectValue);
  s->Play();
  CurrEffectPlayingSources[clipName].emplace_back(s);
}

void MusicUtil::StopAllEffectMusic() {
  for (auto& [name, list] : CurrEffectPlayingSources)
    for (auto& r : list)
      if (AudioSource* s = r.get()) s->Stop();
}

void MusicUtil::StopTargetEffectMusic(const std::string& clipName) {
  auto it = CurrEffectPlayingSources.find(clipName);
  if (it == CurrEffectPlayingSources.end()) return;
  auto& list = it->second;
  while (!list.empty()) {
    if (AudioSource* s = list.back().get()) s->Stop();
    list.pop_back();
  }
}

void MusicUtil::Prepare(const std::string& clipName) {
  // Asking for its length is what loads a clip there, and keeps it for its plays.
  if (const AudioClip* clip = GetAudioClipByName(clipName)) engine::AudioBackend::Get().ClipLength(clip->path);
}

const AudioClip* MusicUtil::GetAudioClipByName(const std::string& clipName) const {
  auto it = AllClip.find(clipName);
  return it == AllClip.end() ? nullptr : &it->second;
}

AudioSource* MusicUtil::GetIdleEffectAudioSource() {
  AudioSource* idle = nullptr;
  for (auto it = AllEffectSources.rbegin(); it != AllEffectSources.rend() && !idle; ++it) {
    AudioSource* s = it->get();
    if (s && !(s->isPlaying() && s->enabled())) idle = s;
  }
  if (!idle) idle = AddEffectSource();
  idle->SetEnabled(true);
  return idle;
}

void MusicUtil::CheckEffectFinish() {
  for (auto& [name, list] : CurrEffectPlayingSources) {
    for (size_t i = list.size(); i-- > 0;) {
      AudioSource* s = list[i].get();
      if (s && s->isPlaying()) continue;
      if (s) s->SetEnabled(false);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (auto& r : AllEffectSources)
    if (AudioSource* s = r.get(); s && !s->isPlaying()) s->SetEnabled(false);
}

// ---- switches and volumes ----
// The switch changes are not logged: the service log sink they would go to writes nothing.

void MusicUtil::SetBgMusicSwitch(bool isOpen) {
  MusicInfo.IsBgMusic = isOpen;
  SetLocalData();
  CheckMusicInfo();
}

void MusicUtil::SetEffectMusicSwitch(bool isOpen) {
  MusicInfo.IsEffectMusic = isOpen;
  SetLocalData();
  CheckMusicInfo();
}

void MusicUtil::SetShakeSwitch(bool isOpen) {
  MusicInfo.IsShake = isOpen;
  SetLocalData();
}

void MusicUtil::SetBgMusicValue(float value, bool isKeep) {
  MusicInfo.BGValue = Clamp01(value);
  if (AudioSource* bg = BgSource.get()) bg->SetVolume(MusicInfo.BGValue);
  if (isKeep) SetLocalData();
}

void MusicUtil::SetEffectMusicValue(float value, bool isKeep) {
  MusicInfo.EffectValue = Clamp01(value);
  if (isKeep) SetLocalData();
}

void MusicUtil::SetBgMute(bool mute) {
  AudioSource* bg = BgSource.get();
  if (!bg) return;
  bg->SetMute(mute);
  bg->SetVolume(1.0f);
}

void MusicUtil::SetEffectMute(bool mute) {
  effectMute_ = mute;
  for (auto& r : AllEffectSources)
    if (AudioSource* s = r.get()) s->SetMute(mute);
}

void MusicUtil::StopAllMusic() {
  SetBgMute(true);
  SetEffectMute(true);
}

void MusicUtil::CheckMusicInfo() {
  SetBgMute(!MusicInfo.IsBgMusic);
  SetEffectMute(!MusicInfo.IsEffectMusic);
}

void MusicUtil::PlayShake(ShakeType type) {
  if (!MusicInfo.IsShake) return;
  switch (type) {
    case ShakeType::Short: engine::Haptics::Play(engine::HapticKind::Light); break;
    case ShakeType::Long: engine::Handheld::Vibrate(); break;
  }
}

// ---- stored record ----

void MusicUtil::GetLocalData() {
  std::string text = engine::PlayerPrefs::GetString(MusicKey);
  if (text.empty()) {
    MusicInfo = LocalMusicInfo{};
    SetLocalData();
    return;
  }
  bool complete = true;
  MusicInfo = FromJson(text, &complete);
  // The text is left as it is: the next switch change writes a whole record again.
  if (!complete)
    engine::Log::Warning("MusicUtil: stored \"" + MusicKey +
                         "\" is damaged; members that cannot be read use their defaults");
}

void MusicUtil::SetLocalData() { engine::PlayerPrefs::SetString(MusicKey, ToJson(MusicInfo)); }

std::string MusicUtil::ToJson(const LocalMusicInfo& info) {
  nlohmann::ordered_json j;
  j["BGValue"] = StoredNumber(Clamp01(info.BGValue));
  j["EffectValue"] = StoredNumber(Clamp01(info.EffectValue));
  j["IsBgMusic"] = info.IsBgMusic;
  j["IsEffectMusic"] = info.IsEffectMusic;
  j["IsShake"] = info.IsShake;
  return j.dump();
}

MusicUtil::LocalMusicInfo MusicUtil::FromJson(const std::string& text, bool* complete) {
  LocalMusicInfo info;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  bool ok = j.is_object();
  if (ok) {
    ok &= ReadVolume(j, "BGValue", info.BGValue);
    ok &= ReadVolume(j, "EffectValue", info.EffectValue);
    ok &= ReadSwitch(j, "IsBgMusic", info.IsBgMusic);
    ok &= ReadSwitch(j, "IsEffectMusic", info.IsEffectMusic);
    ok &= ReadSwitch(j, "IsShake", info.IsShake);
  }
  if (complete) *complete = ok;
  return info;
}
