#pragma once
// The one place the game plays sound: a looping music track, short effects by clip name and
// device vibration, with the player's three switches and two volumes kept in the preferences
// store. It lives on its own object that survives scene loads, so the music carries on from
// the main scene into the game scene.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Resources.h"

enum class ShakeType : int32_t { Short = 0, Long = 1 };

class MusicUtil : public engine::Component {
 public:
  // The stored settings. Not the tool layer's smaller record of the same name: this one is
  // stored by itself under MusicKey, with these member names.
  struct LocalMusicInfo {
    float BGValue = 1.0f;      // music volume, 0..1
    float EffectValue = 1.0f;  // effect volume, 0..1
    bool IsBgMusic = true;
    bool IsEffectMusic = true;
    bool IsShake = true;
    bool operator==(const LocalMusicInfo&) const = default;
  };

  static inline const std::string MusicKey = "VoD-MusicInfo";
  static inline const std::string ResoureAuidoPath = "Audio";
  static constexpr int InitialEffectSources = 10;

  // The living instance; made on an object "Music" when there is none, already set up.
  static MusicUtil* Instance();

  // Clip name → clip, from every clip of the "Audio" folder; the first of a name is kept.
  std::map<std::string, engine::AudioClip> AllClip;
  engine::Ref<engine::AudioSource> BgSource;
  // Grown when every source is busy, never shrunk.
  std::vector<engine::Ref<engine::AudioSource>> AllEffectSources;
  // Sources started for a clip and not yet seen finished by the per-frame sweep.
  std::map<std::string, std::vector<engine::Ref<engine::AudioSource>>> CurrEffectPlayingSources;
  // Other parts read the switches straight from here (the settings panel's On/Off).
  LocalMusicInfo MusicInfo;

  // Unknown clip names (the empty name too) are ignored, for music and effects alike.
  void PlayBGMusic(const std::string& clipName);
  void PlayEffectMusic(const std::string& clipName, bool isCover = false);
  void StopAllEffectMusic();
  void StopTargetEffectMusic(const std::string& clipName);
  // Loads an effect ahead of its first play where the sound system decodes clips on first use
  // (the desktop's mixer: 0.4-2 ms for the level-end sounds), so that the frame that plays it
  // does not pay for it. A scene calls it as it loads, for sounds that come with a frame that
  // is busy already.
  void Prepare(const std::string& clipName);
  // nullptr when no clip has that name.
  const engine::AudioClip* GetAudioClipByName(const std::string& clipName) const;
  engine::AudioSource* GetIdleEffectAudioSource();

  void SetBgMusicSwitch(bool isOpen);
  void SetEffectMusicSwitch(bool isOpen);
  void SetShakeSwitch(bool isOpen);
  void SetBgMusicValue(float value, bool isKeep);
  void SetEffectMusicValue(float value, bool isKeep);
  void SetBgMute(bool mute);
  void SetEffectMute(bool mute);
  // Silences everything without touching the switches or the stored record.
  void StopAllMusic();
  void CheckMusicInfo();
  void PlayShake(ShakeType type);

  void GetLocalData();
  void SetLocalData();

  // The stored text of a record, and its reading. Reading is lenient: a missing or mistyped
  // member keeps its default and volumes are clamped, so a damaged record never stops the
  // game; `complete` (if given) tells whether every member was read as it stood.
  static std::string ToJson(const LocalMusicInfo& info);
  static LocalMusicInfo FromJson(const std::string& text, bool* complete = nullptr);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetUp();
  void CheckEffectFinish();
  engine::AudioSource* AddEffectSource();

  static inline engine::Ref<MusicUtil> _Instance;
  bool setUp_ = false;
  // The effect mute last applied, so a source added later joins it.
  bool effectMute_ = false;
};
