// The settings panel's switches for the idle hint and the colour-blind symbols: what they show,
// what they store, and that the board obeys them while the panel is still open.
#include "PanelHarness.h"
#include "board/CreateCube.h"
#include "board/HintView.h"
#include "toolutil/AssistSettings.h"

namespace paneltest {
namespace {

class AidSwitchesTest : public PanelTest {
 protected:
  void TearDown() override {
    assist::SetSymbolsForRun(false);
    PanelTest::TearDown();
  }
  static std::string Shows(const std::string& row) {
    std::string base = "GameUI/Setting_Panel/Panel/" + row + "/";
    bool on = Shown(base + "On"), off = Shown(base + "Off");
    return on && !off ? "On" : off && !on ? "Off" : "both or neither";
  }
  static int SymbolsShown() {
    int n = 0;
    for (auto& [obj, rec] : CreateCube::instance()->MappingTable)
      if (GameObject* s = obj->FindChild("_Cube/Symbol")) n += s->activeInHierarchy();
    return n;
  }
  static size_t HintLength() {
    return GameObject::Find("GameControl")->GetComponent<HintView>()->Cells().size();
  }
};

TEST_F(AidSwitchesTest, HintOnAndSymbolsOffUntilFlippedThenStoredAndObeyedAtOnce) {
  StartLevel(4, 5);
  Run(5.5f);
  ASSERT_EQ(HintLength(), 3u) << "the three reds of the top row";
  Tap("GameUI/Settings");
  Run(0.5f);
  ASSERT_TRUE(Shown("GameUI/Setting_Panel"));
  EXPECT_EQ(Shows("Hint"), "On");
  EXPECT_EQ(Shows("Symbols"), "Off");
  EXPECT_EQ(SymbolsShown(), 0);

  Tap("GameUI/Setting_Panel/Panel/Hint/Click_btn");
  Tap("GameUI/Setting_Panel/Panel/Symbols/Click_btn");
  Frames(1);
  EXPECT_EQ(Shows("Hint"), "Off");
  EXPECT_EQ(Shows("Symbols"), "On");
  EXPECT_EQ(Pref(assist::HintKey), 0);
  EXPECT_EQ(Pref(assist::SymbolsKey), 1);
  EXPECT_EQ(HintLength(), 0u);
  EXPECT_EQ(SymbolsShown(), 12) << "every ball of the 4 x 3 board is a plain coloured one";

  Tap("GameUI/Setting_Panel/Panel/Symbols/Click_btn");
  Frames(1);
  EXPECT_EQ(Shows("Symbols"), "Off");
  EXPECT_EQ(Pref(assist::SymbolsKey), 0);
  EXPECT_EQ(SymbolsShown(), 0);
}

// A pop-up over the board ends the hint and keeps it away while it is up; once it closes the
// board waits its five seconds again.
TEST_F(AidSwitchesTest, NoHintUnderAPopUp) {
  StartLevel(4, 5);
  Run(5.5f);
  ASSERT_EQ(HintLength(), 3u);
  Tap("GameUI/Settings");
  Run(0.5f);
  ASSERT_TRUE(Shown("GameUI/Setting_Panel"));
  EXPECT_EQ(HintLength(), 0u) << "the hint pulses under the open settings";
  Run(8.f);
  EXPECT_EQ(HintLength(), 0u);
  Tap("GameUI/Setting_Panel/Panel/Close");
  Run(1.f);
  ASSERT_FALSE(Shown("GameUI/Setting_Panel"));
  EXPECT_EQ(HintLength(), 0u);
  Run(5.f);
  EXPECT_EQ(HintLength(), 3u);
}

// A pop-up that opens by itself, without the touch that would end the hint at once, still ends
// it within a few frames, and keeps it away while it is up.
TEST_F(AidSwitchesTest, NoHintUnderAPopUpOpenedWithoutATouch) {
  StartLevel(4, 5);
  Run(6.f);
  ASSERT_EQ(HintLength(), 3u);
  GameObject* panel = GameObject::Find("GameUI")->FindChild("Setting_Panel");
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  Run(0.5f);
  EXPECT_EQ(HintLength(), 0u) << "the hint pulses under a pop-up opened by itself";
  Run(8.f);
  EXPECT_EQ(HintLength(), 0u);
}

// A run started with the symbols on shows the switch on; turning it off there stores off and
// takes them away.
TEST_F(AidSwitchesTest, SymbolsOfOneRunShowOnAndCanBeSwitchedOff) {
  StartLevel(4, 5);
  assist::SetSymbolsForRun(true);
  Tap("GameUI/Settings");
  Run(0.5f);
  EXPECT_EQ(Shows("Symbols"), "On");
  EXPECT_EQ(Pref(assist::SymbolsKey), -1) << "a run's own setting is not stored";
  Tap("GameUI/Setting_Panel/Panel/Symbols/Click_btn");
  Frames(1);
  EXPECT_EQ(Shows("Symbols"), "Off");
  EXPECT_EQ(Pref(assist::SymbolsKey), 0);
  EXPECT_EQ(SymbolsShown(), 0);
}

}  // namespace
}  // namespace paneltest
