// Which levels hold their start for the tutorial or a booster introduction, and what the
// tutorial panel shows.
#include <gtest/gtest.h>

#include "board/CreateCube.h"
#include "GameSceneHarness.h"
#include "flow/LevelTargetManager.h"
#include "flow/NovicePanel.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace {

using namespace gamescenetest;
using engine::GameObject;

// BoosterIntroduction is reached without a scene instance, so what a test stores there has to be
// taken out again by the fixture. Panel and Started look their singletons up at the moment of the
// call, which keeps them right when a test boots several levels in a row.
class TutorialTest : public GameSceneTest {
 protected:
  void TearDown() override {
    // The hook set by WhichLevelsHoldTheStart holds a reference to a counter local to its loop.
    // Clearing it before the base class tears the scene down ensures that nothing can call it once
    // that counter is gone.
    CreateCube::BoosterIntroduction() = nullptr;
    GameSceneTest::TearDown();
  }
  GameObject* Panel() { return CreateCube::instance()->NovicePanel; }
  bool Started() { return LevelTargetManager::instance()->OpeningShowDone(); }
};

// Two things are told apart here: a start that is held, and a tutorial panel that is shown. Level
// 1 has both. Level 8 with the hook answering true is held with an empty title, so its start waits
// while the tutorial panel stays hidden.
TEST_F(TutorialTest, WhichLevelsHoldTheStart) {
  struct Case {
    int level;
    int intro;  // -1: no booster introduction hook; 0/1: the hook answers false/true
    bool held;
    const char* title;
  };
  const Case cases[] = {
      {1, -1, true, "How to play"}, {6, -1, true, "Cross Ball"}, {10, -1, true, "Ice"},
      {17, -1, true, "Wall Block"}, {22, -1, true, "Any Ball"},  {30, -1, true, "Lightning"},
      {8, 1, true, ""},             {15, 1, true, ""},           {25, 1, true, ""},
      // Introduction already seen, or no booster buttons in the scene: starts at once.
      {8, 0, false, ""},            {25, -1, false, ""},
      {2, -1, false, ""},           {31, -1, false, ""},
      // Outside 0..30 nothing is introduced, whatever the file played.
      {121, 1, false, ""},          {0, 1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // Declared inside the loop, so the count starts from 0 for the next case. The lambda keeps a
    // reference to it, which is why the hook is replaced or cleared before another level boots.
    int asked = 0;
    if (c.intro >= 0)
      CreateCube::BoosterIntroduction() = [&asked, yes = c.intro == 1] { ++asked; return yes; };
    else
      CreateCube::BoosterIntroduction() = nullptr;
    BootLevel(c.level);
    // Long enough for an unheld level to finish its opening show, so a start still missing after
    // this means the level is held and not merely slow.
    Run(5);
    EXPECT_EQ(Started(), !c.held);
    EXPECT_EQ(Panel()->activeSelf(), c.held && c.title[0] != 0);
    EXPECT_EQ(LevelTargetManager::instance()->GameStartValue(), !c.held);
    if (c.title[0]) {
      EXPECT_EQ(Panel()->GetComponent<NovicePanel>()->TittleText->text, c.title);
    }
    bool introLevel = c.level == 8 || c.level == 15 || c.level == 25;
    // The hook is asked once at levels 8, 15 and 25 and not at all elsewhere. Level 121 has a hook
    // that would answer true, yet the count stays 0, so the level number is checked before the
    // hook is called.
    EXPECT_EQ(asked, introLevel && c.intro >= 0 ? 1 : 0);
    EXPECT_EQ(CreateCube::instance()->LevelText->text, "Level " + std::to_string(c.level));
    // Held or not, the top panel reads the level's moves, not the scene's placeholder.
    ASSERT_GT(CreateCube::instance()->root.step, 0);
    EXPECT_EQ(LevelTargetManager::instance()->stepText->text,
              std::to_string(CreateCube::instance()->root.step));
  }
}

TEST_F(TutorialTest, PagesAndClose) {
  BootLevel(10);
  Frames(2);
  auto* np = Panel()->GetComponent<NovicePanel>();
  ASSERT_NE(np, nullptr);
  EXPECT_EQ(np->TittleText->text, "Ice");
  EXPECT_EQ(np->ContentText->text, "Connect over Ice to hit it.");
  // Pictures go in pairs, one per page: level 1 begins at index 0, level 6 at 2, and level 10
  // therefore at 4.
  EXPECT_EQ(np->SwitchImage->sprite, np->guideSprites[4]);
  EXPECT_EQ(np->SwitchImage->sprite.path, "Sprites/Guide/guide_10_0");
  EXPECT_FALSE(np->LeftBtn->gameObject()->activeSelf());

  np->RightBtn->Click();
  EXPECT_EQ(np->ContentText->text, "The Ice need to be hit 3 times to get destroyed.");
  EXPECT_EQ(np->SwitchImage->sprite.path, "Sprites/Guide/guide_10_1");
  EXPECT_TRUE(np->LeftBtn->gameObject()->activeSelf());
  EXPECT_FALSE(np->RightBtn->gameObject()->activeSelf());
  // Asks for page 0 directly instead of through the left button; text and buttons must follow just
  // as they do after a click.
  np->SwitchBtnFunc(0);
  EXPECT_EQ(np->ContentText->text, "Connect over Ice to hit it.");
  EXPECT_FALSE(np->LeftBtn->gameObject()->activeSelf());

  // The close control starts the level.
  Run(3);
  // Checked after waiting, so that the start seen further down can be put down to the close button
  // and not to time passing.
  EXPECT_FALSE(Started());
  Panel()->FindChild("Panel/Close")->GetComponent<engine::Button>()->Click();
  EXPECT_FALSE(Panel()->activeSelf());
  Run(4);
  EXPECT_TRUE(Started());
}

TEST_F(TutorialTest, TextsAsWritten) {
  struct Case { int level; const char* page0; const char* page1; int picture; };
  const Case cases[] = {
      {1, "Connect 3 balls.", "Balls of the same color will be cleared.", 0},
      {6, "Select Cross Clear.Connect the balls of the same color to clear them away.",
       "You can preview the scope of the clear. All the balls will be cleared.", 2},
      {17, "The wall block will stop the ball from falling.",
       "When there is a space, the ball can pass through it.", 6},
      {22, "Connect the other colored balls with the any ball.",
       "The any ball will be changed to the same color.", 8},
      {30, "Line up lightning horizontally to remove.",
       "When removed,lightning will clear everything between them.", 10},
      {2, "", "", -1},
  };
  // The lookups are static and need no booted level. Level 2 stands for those without a tutorial:
  // both pages come back empty and the picture index is -1.
  for (const Case& c : cases) {
    EXPECT_EQ(NovicePanel::GuideTextFor(c.level, 0), c.page0);
    EXPECT_EQ(NovicePanel::GuideTextFor(c.level, 1), c.page1);
    EXPECT_EQ(NovicePanel::FirstPictureFor(c.level), c.picture);
  }
}

TEST_F(TutorialTest, PanelAtALevelWithoutTutorialShowsNothing) {
  BootLevel(2);
  Frames(1);
  // Level 2 leaves the panel closed, so it is opened by hand to see what it does with no guide to
  // show.
  Panel()->SetActive(true);
  Frames(1);
  auto* np = Panel()->GetComponent<NovicePanel>();
  EXPECT_EQ(np->TittleText->text, "");
  EXPECT_EQ(np->ContentText->text, "");
  EXPECT_FALSE(np->SwitchImage->sprite);
  EXPECT_FALSE(np->SwitchImage->enabled()) << "no picture means no plain rectangle either";
}

}  // namespace
