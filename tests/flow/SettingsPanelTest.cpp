// The settings pop-up: music, sound and vibration switches that the game obeys at once and
// that a restart of the program keeps.
#include <filesystem>

#include "PanelHarness.h"
#include "flow/Setting_Panel.h"
#include "platform/AudioBackend.h"
#include "platform/Haptics.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/MusicUtil.h"

namespace paneltest {
namespace {

class SettingsPanelTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    char tmpl[] = "/tmp/orblink-settings-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    PanelTest::TearDown();
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Starts the program on the data folder, as a player opening the game again would.
  void StartProgram() {
    engine::World::Get().Reset();
    engine::PlayerPrefs::Close();
    assets_.WriteLevel(4, LevelJson({"rrrb", "gbyg", "bygy"}, 5, {{"e_red", 3}}));
    app::AppOptions o;
    o.headless = true;
    o.scene = 1;
    o.seed = 1;
    o.assets = assets_.dir();
    o.dataDir = dir_;
    o.prefs = {{"Level", "4"}};
    ASSERT_TRUE(app::Boot(o));
    ASSERT_TRUE(Settle());
  }
  static std::string Shows(const std::string& row) {
    std::string base = "GameUI/Setting_Panel/Panel/" + row + "/";
    bool on = Shown(base + "On"), off = Shown(base + "Off");
    return on && !off ? "On" : off && !on ? "Off" : "both or neither";
  }
  static engine::RecordingAudioBackend* Recorder() {
    return dynamic_cast<engine::RecordingAudioBackend*>(&engine::AudioBackend::Get());
  }
  static int Count(engine::RecordingAudioBackend::Event::Type type) {
    int n = 0;
    for (const auto& e : Recorder()->events()) n += e.type == type;
    return n;
  }
  std::string dir_;
};

TEST_F(SettingsPanelTest, SwitchesSilenceMusicSoundAndVibrationAndSurviveARestart) {
  StartProgram();
  ASSERT_NE(Recorder(), nullptr);
  MusicUtil* music = MusicUtil::Instance();
  music->PlayBGMusic("game_bgm");
  Tap("GameUI/Settings");
  Run(0.5f);
  ASSERT_TRUE(Shown("GameUI/Setting_Panel"));
  EXPECT_EQ(Shows("Music"), "On");
  EXPECT_EQ(Shows("Sound"), "On");
  EXPECT_EQ(Shows("Shake"), "On");

  for (const char* row : {"Music", "Sound", "Shake"}) Tap(std::string("GameUI/Setting_Panel/Panel/") + row + "/Click_btn");
  EXPECT_EQ(Shows("Music"), "Off");
  EXPECT_EQ(Shows("Sound"), "Off");
  EXPECT_EQ(Shows("Shake"), "Off");
  EXPECT_TRUE(music->BgSource->mute()) << "the music stops at once";

  // Obeyed: no effect starts and no vibration is sent.
  Recorder()->ClearEvents();
  music->PlayEffectMusic("tap_button");
  Tap("GameUI/Setting_Panel/Panel/Close");
  music->PlayShake(ShakeType::Short);
  music->PlayShake(ShakeType::Long);
  Run(0.5f);
  EXPECT_EQ(Count(engine::RecordingAudioBackend::Event::Type::Play), 0);
  EXPECT_EQ(Count(engine::RecordingAudioBackend::Event::Type::Haptic), 0);
  EXPECT_FALSE(Shown("GameUI/Setting_Panel"));

  StartProgram();
  music = MusicUtil::Instance();
  EXPECT_FALSE(music->MusicInfo.IsBgMusic);
  EXPECT_FALSE(music->MusicInfo.IsEffectMusic);
  EXPECT_FALSE(music->MusicInfo.IsShake);
  Tap("GameUI/Settings");
  Run(0.5f);
  EXPECT_EQ(Shows("Music"), "Off");
  EXPECT_EQ(Shows("Sound"), "Off");

  // Turning sound on is heard: the click comes after the switch.
  Recorder()->ClearEvents();
  Tap("GameUI/Setting_Panel/Panel/Sound/Click_btn");
  EXPECT_EQ(Shows("Sound"), "On");
  EXPECT_EQ(Count(engine::RecordingAudioBackend::Event::Type::Play), 1);
}

// The language chooser sits low on the panel; its list of eighteen stays on the screen, and
// the last language is chosen by a touch where it is drawn, not under the close.
TEST_F(SettingsPanelTest, EveryLanguageOfTheChooserIsOnTheScreenAndTakesATouch) {
  StartLevel(4, 5);
  Tap("GameUI/Settings");
  Run(0.5f);
  Tap("GameUI/Setting_Panel/Panel/Language/LanguageDropdown");
  Frames(1);
  GameObject* list = Find("GameUI/Setting_Panel/Panel/Language/LanguageDropdown/Dropdown List");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->children().size(), 18u);
  const float screenHeight = static_cast<float>(engine::Screen::height());
  for (GameObject* item : list->children()) {
    SCOPED_TRACE(item->name());
    const engine::Rect r = item->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.y + r.h, screenHeight);
    EXPECT_GE(r.h, 40) << "a row a finger can hit";
  }
  // One of the two lowest on the list, whichever is not the language already shown.
  auto* chooser = Find("GameUI/Setting_Panel/Panel/Language/LanguageDropdown")->GetComponent<engine::Dropdown>();
  const int pick = chooser->value == 17 ? 16 : 17;
  const engine::Vector2 at = list->children()[pick]->GetComponent<engine::RectTransform>()->ScreenCenter();
  engine::Input::FeedPointerDown(at);
  Frames(1);
  engine::Input::FeedPointerUp(at);
  Frames(2);
  EXPECT_EQ(chooser->value, pick);
}

}  // namespace
}  // namespace paneltest
