/*
 * Tests sound and vibration through a recording backend that logs play, stop, volume and haptic
 * events. The first group drives engine::AudioSource directly; the second drives MusicUtil, which
 * owns one looping source for music and a pool of effect sources that starts at ten. MusicUtil
 * keeps its switches and volumes as JSON in PlayerPrefs and lists the playing effects by clip name
 * in CurrEffectPlayingSources, which a sweep during the world's step tidies. Tests therefore
 * compare three things: the event log, the state of the sources and the stored text. Time passes
 * only through Step, Run or a direct Update of the recorder, so clip lengths decide which effects
 * are still listed.
 */
#include "toolutil/MusicUtil.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../platform/EngineTestUtil.h"
#include "platform/AudioBackend.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Haptics.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"

using engine::AudioBackend;
using engine::AudioSource;
using engine::GameObject;
using engine::HapticKind;
using engine::PlayerPrefs;
using engine::RecordingAudioBackend;
using engine::World;
using Event = RecordingAudioBackend::Event;

namespace {

// Every test listens to the headless recorder, starting from an empty log and an empty store.
class AudioTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // With no backend set, Get() is expected to supply the recorder, which the cast below
    // confirms.
    AudioBackend::Set(nullptr);
    rec = dynamic_cast<RecordingAudioBackend*>(&AudioBackend::Get());
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use rec without
    // checking it.
    ASSERT_NE(rec, nullptr);
    PlayerPrefs::UseMemory();
    rec->ClearEvents();
  }

  // A negative voice means no filter. The result keeps the order of the log, so back() is the
  // latest event.
  std::vector<Event> Events(Event::Type type, int voice = -1) const {
    std::vector<Event> out;
    for (const Event& e : rec->events())
      if (e.type == type && (voice < 0 || e.voice == voice)) out.push_back(e);
    return out;
  }
  // The volume the backend was last told for a voice, by Play or SetVolume.
  float LastVolume(int voice) const {
    // Lies outside the volume range of 0 to 1, so it marks a voice for which the backend was told
    // nothing.
    float v = -1;
    for (const Event& e : rec->events())
      if (e.voice == voice && (e.type == Event::Type::Play || e.type == Event::Type::Volume)) v = e.volume;
    return v;
  }

  RecordingAudioBackend* rec = nullptr;
};

// Turns a bare name into its resource path: "bomb" loads "Audio/bomb", the form in which played
// clips appear in the log.
engine::AudioClip Clip(const std::string& name) { return engine::Resources::LoadAudioClip("Audio/" + name); }

// ---- the engine's audio source ----

using AudioSourceTest = AudioTest;

TEST_F(AudioSourceTest, EverySourceHasItsOwnVoiceAndMuteSilencesWithoutStopping) {
  GameObject* g = GameObject::Create("Speaker");
  AudioSource* a = g->AddComponent<AudioSource>();
  AudioSource* b = g->AddComponent<AudioSource>();
  // The copy brings two more sources, and each needs a voice of its own. Had the voice numbers
  // been copied as well, the set would hold two values instead of four.
  GameObject* copy = GameObject::Instantiate(g);
  std::set<int> voices{a->voice(), b->voice()};
  for (AudioSource* s : copy->GetComponents<AudioSource>()) voices.insert(s->voice());
  EXPECT_EQ(voices.size(), 4u);

  a->clip = Clip("tap_start");
  a->SetVolume(0.5f);
  a->Play();
  ASSERT_EQ(Events(Event::Type::Play, a->voice()).size(), 1u);
  EXPECT_FLOAT_EQ(Events(Event::Type::Play, a->voice())[0].volume, 0.5f);

  // Muting sends volume 0 to the backend while the source keeps its own volume and goes on
  // playing, so unmuting needs no restart.
  a->SetMute(true);
  EXPECT_FLOAT_EQ(LastVolume(a->voice()), 0.f);
  EXPECT_TRUE(a->isPlaying());
  a->SetVolume(0.8f);  // remembered, still silent
  EXPECT_FLOAT_EQ(LastVolume(a->voice()), 0.f);
  a->SetMute(false);
  EXPECT_FLOAT_EQ(LastVolume(a->voice()), 0.8f);
  EXPECT_TRUE(Events(Event::Type::Stop, a->voice()).empty());

  // Volumes are clamped, so 3 becomes 1.
  a->SetVolume(3.f);
  EXPECT_FLOAT_EQ(a->volume(), 1.f);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsTheVoiceAndADisabledSourceRefusesToPlay) {
  GameObject* g = GameObject::Create("Speaker");
  AudioSource* a = g->AddComponent<AudioSource>();
  a->clip = Clip("game_victory");
  a->Play();
  a->SetEnabled(false);
  EXPECT_EQ(Events(Event::Type::Stop, a->voice()).size(), 1u);
  EXPECT_FALSE(a->isPlaying());
  a->Play();
  // The count is still one, from the first Play; the call on the disabled source added no event.
  EXPECT_EQ(Events(Event::Type::Play, a->voice()).size(), 1u);

  GameObject* h = GameObject::Create("Other");
  AudioSource* b = h->AddComponent<AudioSource>();
  b->clip = Clip("game_victory");
  b->Play();
  // Read before Destroy, because b must not be used once the step has carried out the destruction.
  int voice = b->voice();
  GameObject::Destroy(h);
  Step();
  EXPECT_EQ(Events(Event::Type::Stop, voice).size(), 1u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEnableAndOnlyLoopingClipsOutliveTheirLength) {
  World::Get().BeginBatch();  // set the fields before the source wakes
  GameObject* g = GameObject::Create("Speaker");
  AudioSource* looping = g->AddComponent<AudioSource>();
  looping->clip = Clip("tap_button");
  looping->loop = true;
  looping->playOnAwake = true;
  AudioSource* once = g->AddComponent<AudioSource>();
  once->clip = Clip("tap_button");
  once->playOnAwake = true;
  AudioSource* quiet = g->AddComponent<AudioSource>();
  quiet->clip = Clip("tap_button");
  // The sources wake here with their fields already set, which is how playOnAwake can take effect.
  World::Get().EndBatch();

  EXPECT_TRUE(looping->isPlaying());
  EXPECT_TRUE(once->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());
  EXPECT_TRUE(Events(Event::Type::Play, quiet->voice()).empty());
  // One second is about nine lengths of the clip, so the source without loop has long finished.
  Run(1.f);  // tap_button lasts 0.11 s
  EXPECT_TRUE(looping->isPlaying());
  EXPECT_FALSE(once->isPlaying());
}

TEST_F(AudioSourceTest, HapticsReachTheBackend) {
  engine::Handheld::Vibrate();
  engine::Haptics::Play(HapticKind::Light);
  auto h = Events(Event::Type::Haptic);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].haptic, HapticKind::Vibrate);
  EXPECT_EQ(h[1].haptic, HapticKind::Light);
}

// ---- the audio manager ----

class MusicUtilTest : public AudioTest {
 protected:
  // A new run of the game: the scene objects go, the store stays.
  MusicUtil* Restart() {
    // Removes the manager with its object, so Instance() below builds a new one from the stored
    // record. Pointers to the old manager or its sources must not be used after this.
    World::Get().Reset();
    rec->ClearEvents();
    return MusicUtil::Instance();
  }
  static nlohmann::json Stored() {
    // parse throws on empty or broken text, so call this only once a valid record has been stored.
    return nlohmann::json::parse(PlayerPrefs::GetString(MusicUtil::MusicKey));
  }
  static size_t Listed(MusicUtil* m, const std::string& clip) {
    // Uses find because operator[] would insert an empty list and upset the tests that expect the
    // map to be empty.
    auto it = m->CurrEffectPlayingSources.find(clip);
    return it == m->CurrEffectPlayingSources.end() ? 0 : it->second.size();
  }
};

TEST_F(MusicUtilTest, FirstStartStoresTheDefaultsAndLaterStartsRestoreTheSwitches) {
  // The key is spelled out so that a change to MusicUtil::MusicKey, which would cut off records
  // already saved, fails here.
  ASSERT_FALSE(PlayerPrefs::HasKey("VoD-MusicInfo"));
  MusicUtil* m = MusicUtil::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MusicUtil::Instance(), m);
  EXPECT_EQ(m->gameObject()->name(), "Music");
  EXPECT_TRUE(m->gameObject()->dontDestroyOnLoad());
  // Comparing the whole text also pins the order of the members and the form 1.0 for the volumes.
  EXPECT_EQ(PlayerPrefs::GetString("VoD-MusicInfo"),
            R"({"BGValue":1.0,"EffectValue":1.0,"IsBgMusic":true,"IsEffectMusic":true,"IsShake":true})");
  EXPECT_EQ(m->MusicInfo, MusicUtil::LocalMusicInfo{});

  EXPECT_EQ(m->AllClip.size(), 18u);
  EXPECT_NE(m->GetAudioClipByName("game_bgm"), nullptr);
  EXPECT_NE(m->GetAudioClipByName("reward_gold_show"), nullptr);
  ASSERT_TRUE(m->BgSource);
  EXPECT_TRUE(m->BgSource->loop);
  EXPECT_FALSE(m->BgSource->isPlaying());
  EXPECT_EQ(m->AllEffectSources.size(), 10u);
  for (auto& s : m->AllEffectSources) EXPECT_FALSE(s->loop || s->playOnAwake || s->mute());

  m->SetEffectMusicSwitch(false);
  m->SetShakeSwitch(false);
  // The second argument decides whether the volume is saved. The 0.7 is back after the restart,
  // while EffectValue returns to 1.
  m->SetBgMusicValue(0.7f, true);
  m->SetEffectMusicValue(0.2f, false);  // not kept

  m = Restart();
  MusicUtil::LocalMusicInfo expect;
  expect.BGValue = 0.7f;
  expect.IsEffectMusic = false;
  expect.IsShake = false;
  EXPECT_EQ(m->MusicInfo, expect);
  // As a float, 0.7 is about 0.69999999 when widened to double, which would fail this comparison.
  // The record must hold the short decimal 0.7.
  EXPECT_DOUBLE_EQ(Stored()["BGValue"].get<double>(), 0.7);
  EXPECT_FALSE(m->BgSource->mute());
  for (auto& s : m->AllEffectSources) EXPECT_TRUE(s->mute());

  // A switch turned off stays off through any number of starts.
  m = Restart();
  // A start-up that wrote defaults over the record would show only at the second restart, hence
  // this one.
  EXPECT_FALSE(m->MusicInfo.IsEffectMusic);
  EXPECT_FALSE(m->MusicInfo.IsShake);
}

TEST_F(MusicUtilTest, ADamagedRecordKeepsWhatCanBeReadAndIsNotOverwritten) {
  using Info = MusicUtil::LocalMusicInfo;
  struct Case {
    const char* text;
    Info expect;
    bool complete;
  };
  // A missing member takes its default and the record still counts as complete. A member of the
  // wrong type also takes its default, and a volume out of range is clamped, 7 to 1 and -2 to 0,
  // but both make the record incomplete. Text that does not parse as an object gives all defaults:
  // in the truncated last row even the visible 0.5 is dropped.
  const Case cases[] = {
      {R"({"IsShake":false})", {1.f, 1.f, true, true, false}, true},
      {R"({"BGValue":0.25,"IsBgMusic":"no","IsEffectMusic":false})", {0.25f, 1.f, true, false, true}, false},
      {R"({"BGValue":7,"EffectValue":-2})", {1.f, 0.f, true, true, true}, false},
      {R"({"BGValue":null,"EffectValue":"loud","IsShake":1})", {}, false},
      {"not json", {}, false},
      {"[true,false]", {}, false},
      {R"({"BGValue":0.5)", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as the opposite of the expected answer, so FromJson has to write the flag in both
    // cases.
    bool complete = !c.complete;
    EXPECT_EQ(MusicUtil::FromJson(c.text, &complete), c.expect);
    EXPECT_EQ(complete, c.complete);
  }

  // At start-up the readable part is used and the stored text stays for the player to keep.
  PlayerPrefs::SetString("VoD-MusicInfo", R"({"IsBgMusic":false,"IsShake":"x"})");
  MusicUtil* m = MusicUtil::Instance();
  EXPECT_FALSE(m->MusicInfo.IsBgMusic);
  // The stored "x" is not a boolean, so the default of true applies, while the readable IsBgMusic
  // is still used.
  EXPECT_TRUE(m->MusicInfo.IsShake);
  EXPECT_TRUE(m->BgSource->mute());
  EXPECT_EQ(PlayerPrefs::GetString("VoD-MusicInfo"), R"({"IsBgMusic":false,"IsShake":"x"})");
}

TEST_F(MusicUtilTest, ElevenOverlappingEffectsGrowThePoolWhichNeverShrinks) {
  MusicUtil* m = MusicUtil::Instance();
  // The pool starts with ten sources. The eleventh call finds none idle, because game_victory is
  // still playing on all of them, and adds one.
  for (int i = 0; i < 11; ++i) m->PlayEffectMusic("game_victory");
  EXPECT_EQ(m->AllEffectSources.size(), 11u);
  std::set<int> voices;
  for (const Event& e : Events(Event::Type::Play)) voices.insert(e.voice);
  // Eleven different voices show that no playing source was taken over for a later effect.
  EXPECT_EQ(voices.size(), 11u);
  EXPECT_EQ(Listed(m, "game_victory"), 11u);

  Run(4.f);  // game_victory lasts 3.25 s
  EXPECT_EQ(Listed(m, "game_victory"), 0u);
  EXPECT_EQ(m->AllEffectSources.size(), 11u);
  // The sweep disables a finished source and takes it off its list but keeps it in the pool, ready
  // for reuse.
  for (auto& s : m->AllEffectSources) EXPECT_FALSE(s->enabled());

  // Idle sources are reused: the twelfth effect adds nothing.
  m->PlayEffectMusic("game_victory");
  EXPECT_EQ(m->AllEffectSources.size(), 11u);
  // With all eleven idle, the source picked is the last in the pool.
  EXPECT_TRUE(m->AllEffectSources.back()->enabled());
}

TEST_F(MusicUtilTest, TwoTapsInOneFrameUseTwoSourcesListedUntilTheyFinish) {
  MusicUtil* m = MusicUtil::Instance();
  m->PlayEffectMusic("tap_button");
  m->PlayEffectMusic("tap_button", false);
  auto plays = Events(Event::Type::Play);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_NE(plays[0].voice, plays[1].voice);
  EXPECT_EQ(plays[0].clip, "Audio/tap_button");
  EXPECT_FALSE(plays[0].loop);
  EXPECT_FLOAT_EQ(plays[0].volume, 1.f);
  EXPECT_EQ(Listed(m, "tap_button"), 2u);
  // The clip lasts 0.11 s, so one step leaves both taps playing and listed; the longer run below
  // goes past their end.
  Step();
  EXPECT_EQ(Listed(m, "tap_button"), 2u);
  Run(0.3f);
  EXPECT_EQ(Listed(m, "tap_button"), 0u);
}

TEST_F(MusicUtilTest, MusicOffThenOnLeavesTheMusicUnmutedAtFullVolume) {
  MusicUtil* m = MusicUtil::Instance();
  m->SetBgMusicValue(0.3f, true);
  m->PlayBGMusic("game_bgm");
  AudioSource* bg = m->BgSource.get();
  auto plays = Events(Event::Type::Play, bg->voice());
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "Audio/game_bgm");
  EXPECT_TRUE(plays[0].loop);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.3f);

  m->SetBgMusicSwitch(false);
  EXPECT_TRUE(bg->mute());
  EXPECT_FLOAT_EQ(LastVolume(bg->voice()), 0.f);
  EXPECT_TRUE(bg->isPlaying());  // silenced, not stopped
  EXPECT_FALSE(Stored()["IsBgMusic"].get<bool>());

  // With the switch off, starting the music plays it at volume 0.
  m->PlayBGMusic("game_bgm");
  // The log now holds two plays for this voice, and the later one is meant.
  EXPECT_FLOAT_EQ(Events(Event::Type::Play, bg->voice()).back().volume, 0.f);

  m->SetBgMusicSwitch(true);
  EXPECT_FALSE(bg->mute());
  // Switching the music on puts the source at volume 1, while MusicInfo.BGValue keeps the chosen
  // 0.3. Both are pinned here.
  EXPECT_FLOAT_EQ(bg->volume(), 1.f);
  EXPECT_FLOAT_EQ(LastVolume(bg->voice()), 1.f);
  EXPECT_FLOAT_EQ(m->MusicInfo.BGValue, 0.3f);
}

TEST_F(MusicUtilTest, WithEffectsOffNothingPlaysOrIsRecordedAndNothingIsReplayedLater) {
  MusicUtil* m = MusicUtil::Instance();
  m->SetEffectMusicSwitch(false);
  EXPECT_FALSE(Stored()["IsEffectMusic"].get<bool>());
  // Switching effects off changes the sources, which may log volume events, so the log is cleared
  // to judge only the calls below.
  rec->ClearEvents();
  m->PlayEffectMusic("tap_button");
  m->PlayEffectMusic("bomb", true);
  EXPECT_TRUE(rec->events().empty());
  EXPECT_TRUE(m->CurrEffectPlayingSources.empty());

  m->SetEffectMusicSwitch(true);
  // Gives a queued effect the chance to start. None may, because requests made while the switch is
  // off are dropped.
  Step();
  EXPECT_TRUE(Events(Event::Type::Play).empty());
  for (auto& s : m->AllEffectSources) EXPECT_FALSE(s->mute());
  m->PlayEffectMusic("tap_button");
  EXPECT_EQ(rec->PlayedClips(), std::vector<std::string>{"Audio/tap_button"});
}

TEST_F(MusicUtilTest, UnknownClipNamesAreIgnored) {
  MusicUtil* m = MusicUtil::Instance();
  // Clips are looked up by their exact bare name, so a path, another letter case or an empty
  // string finds nothing.
  for (const char* name : {"", "nope", "Audio/tap_button", "TAP_BUTTON", "../Audio/bomb"}) {
    SCOPED_TRACE(name);
    m->PlayBGMusic(name);
    m->PlayEffectMusic(name);
    m->StopTargetEffectMusic(name);
    EXPECT_EQ(m->GetAudioClipByName(name), nullptr);
  }
  EXPECT_TRUE(rec->events().empty());
  // An unknown name must not leave an empty list behind in the map.
  EXPECT_TRUE(m->CurrEffectPlayingSources.empty());
}

TEST_F(MusicUtilTest, VibrationFollowsItsSwitch) {
  struct Case {
    bool on;
    ShakeType type;
    std::vector<HapticKind> expect;
  };
  const Case cases[] = {
      {true, ShakeType::Short, {HapticKind::Light}},
      {true, ShakeType::Long, {HapticKind::Vibrate}},
      {false, ShakeType::Short, {}},
      {false, ShakeType::Long, {}},
  };
  MusicUtil* m = MusicUtil::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.on ? "on " : "off ") + (c.type == ShakeType::Short ? "Short" : "Long"));
    m->SetShakeSwitch(c.on);
    EXPECT_EQ(Stored()["IsShake"].get<bool>(), c.on);
    // Clears the haptic events of the previous case, so only this PlayShake call is counted.
    rec->ClearEvents();
    m->PlayShake(c.type);
    std::vector<HapticKind> got;
    for (const Event& e : Events(Event::Type::Haptic)) got.push_back(e.haptic);
    EXPECT_EQ(got, c.expect);
  }
}

TEST_F(MusicUtilTest, StoppingByClipEmptiesItsListWhileStopAllLeavesListsToTheSweep) {
  MusicUtil* m = MusicUtil::Instance();
  m->PlayEffectMusic("bomb");
  m->PlayEffectMusic("bomb");
  m->PlayEffectMusic("firework");
  m->StopTargetEffectMusic("bomb");
  EXPECT_EQ(Listed(m, "bomb"), 0u);
  EXPECT_EQ(Listed(m, "firework"), 1u);
  // One stop for each of the two bombs; the firework plays on.
  EXPECT_EQ(Events(Event::Type::Stop).size(), 2u);

  m->PlayEffectMusic("bomb");
  m->StopAllEffectMusic();
  // The new bomb and the firework add two stops to the earlier two. Their list entries stay until
  // the sweep in the next step.
  EXPECT_EQ(Events(Event::Type::Stop).size(), 4u);
  EXPECT_EQ(Listed(m, "bomb"), 1u);
  EXPECT_EQ(Listed(m, "firework"), 1u);
  Step();
  EXPECT_EQ(Listed(m, "bomb"), 0u);
  EXPECT_EQ(Listed(m, "firework"), 0u);

  // Covering stops what plays before the new effect starts.
  m->PlayEffectMusic("game_fail");
  m->PlayEffectMusic("bomb", true);
  // The fifth stop is game_fail, cut off by the covering bomb.
  EXPECT_EQ(Events(Event::Type::Stop).size(), 5u);
  EXPECT_EQ(rec->PlayedClips().back(), "Audio/bomb");
}

TEST_F(MusicUtilTest, AReusedSourceLeavesTheListOfItsEarlierClip) {
  MusicUtil* m = MusicUtil::Instance();
  m->PlayEffectMusic("tap_button");
  AudioSource* first = m->CurrEffectPlayingSources["tap_button"][0].get();
  // Let the clip end inside the audio backend without a sweep in between.
  rec->Update(1.f);
  ASSERT_FALSE(first->isPlaying());
  m->PlayEffectMusic("game_fail");
  ASSERT_EQ(m->CurrEffectPlayingSources["game_fail"][0].get(), first);
  // Reuse has to take the source off the tap_button list. If it stayed there, stopping tap_button
  // below would cut off game_fail, which now plays on the same source.
  EXPECT_EQ(Listed(m, "tap_button"), 0u);
  m->StopTargetEffectMusic("tap_button");
  EXPECT_TRUE(first->isPlaying());
}

TEST_F(MusicUtilTest, StopAllMusicSilencesEvenAGrownPoolAndChangesNoSwitch) {
  MusicUtil* m = MusicUtil::Instance();
  m->PlayBGMusic("game_bgm");
  std::string stored = PlayerPrefs::GetString("VoD-MusicInfo");
  m->StopAllMusic();
  EXPECT_TRUE(m->BgSource->mute());
  // Played after StopAllMusic so that the pool has to grow while silenced; the eleventh source
  // must be muted as well.
  for (int i = 0; i < 11; ++i) m->PlayEffectMusic("game_victory");
  ASSERT_EQ(m->AllEffectSources.size(), 11u);
  for (auto& s : m->AllEffectSources) EXPECT_TRUE(s->mute());
  int bgVoice = m->BgSource->voice();
  for (const Event& e : Events(Event::Type::Play)) {
    // The music started before StopAllMusic, at an audible volume, so its play event is left out
    // of this check.
    if (e.voice != bgVoice) {
      EXPECT_FLOAT_EQ(e.volume, 0.f);
    }
  }
  // One play for the music and eleven for the effects: muted effects still start.
  EXPECT_EQ(Events(Event::Type::Play).size(), 12u);
  EXPECT_TRUE(m->MusicInfo.IsBgMusic && m->MusicInfo.IsEffectMusic);
  EXPECT_EQ(PlayerPrefs::GetString("VoD-MusicInfo"), stored);

  // Applies the switches in MusicInfo to the sources again. Both are still on, so this lifts the
  // mute.
  m->CheckMusicInfo();
  EXPECT_FALSE(m->BgSource->mute());
  for (auto& s : m->AllEffectSources) EXPECT_FALSE(s->mute());
}

TEST_F(MusicUtilTest, TheMusicCarriesOnThroughSceneLoads) {
  World::Get().RegisterScene(0, [] { GameObject::Create("Map"); });
  World::Get().RegisterScene(1, [] { GameObject::Create("Board"); });
  World::Get().LoadSceneNow(0);
  MusicUtil* m = MusicUtil::Instance();
  m->PlayBGMusic("game_bgm");
  int voice = m->BgSource->voice();
  World::Get().LoadScene(1);
  // The step carries out the load requested by LoadScene, whereas LoadSceneNow above needs none.
  Step();
  World::Get().LoadScene(0);
  Step();
  EXPECT_EQ(World::Get().activeScene(), 0);
  ASSERT_EQ(MusicUtil::Instance(), m);
  EXPECT_TRUE(m->BgSource->isPlaying());
  // No stop event means that the music played through both loads and was not restarted.
  EXPECT_TRUE(Events(Event::Type::Stop, voice).empty());
  EXPECT_EQ(m->AllEffectSources.size(), 10u);
}

TEST_F(MusicUtilTest, AManagerPlacedInAReloadedSceneDoesNotDoubleTheMusic) {
  // Each load of this scene creates another manager, while the first one outlives the load.
  World::Get().RegisterScene(0, [] { GameObject::Create("Music")->AddComponent<MusicUtil>(); });
  World::Get().LoadSceneNow(0);
  MusicUtil* m = MusicUtil::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "Music");
  m->PlayBGMusic("game_bgm");

  World::Get().LoadSceneNow(0);
  // Lets the removal of the second manager finish before anything is counted.
  Step();
  EXPECT_EQ(MusicUtil::Instance(), m);
  size_t managers = 0, sources = 0;
  for (GameObject* root : World::Get().roots()) {
    managers += root->GetComponentsInChildren<MusicUtil>(true).size();
    sources += root->GetComponentsInChildren<AudioSource>(true).size();
  }
  EXPECT_EQ(managers, 1u);
  // One music source and ten effect sources. A second set left behind would make it 22.
  EXPECT_EQ(sources, 11u);
  EXPECT_EQ(rec->PlayedClips().size(), 1u);
}

TEST_F(MusicUtilTest, ADestroyedManagerIsReplacedWithoutLeavingItsSourcesPlaying) {
  MusicUtil* m = MusicUtil::Instance();
  m->PlayBGMusic("game_bgm");
  int oldVoice = m->BgSource->voice();
  // A Ref tests false once its target is destroyed, so the test can check this without touching m.
  engine::Ref<MusicUtil> old(m);
  GameObject* holder = m->gameObject();
  GameObject::Destroy(m);  // the component only; its object stays
  Step();
  ASSERT_FALSE(old);
  // The sources sit on the surviving object, so the manager has to take them along when it is
  // destroyed; otherwise the music would go on with no manager to stop it.
  EXPECT_TRUE(holder->GetComponents<AudioSource>().empty());
  EXPECT_EQ(Events(Event::Type::Stop, oldVoice).size(), 1u);

  MusicUtil* next = MusicUtil::Instance();
  ASSERT_NE(next, nullptr);
  // The replacement builds a full pool of its own, and its music source has a new voice.
  EXPECT_EQ(next->AllEffectSources.size(), 10u);
  EXPECT_NE(next->BgSource->voice(), oldVoice);
}

}  // namespace
