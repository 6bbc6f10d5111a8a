// Toasts and the loading indicator, on the scenes' own toast content.
#include "toolutil/TipsView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/EngineTestUtil.h"
#include "app/common/App.h"
#include "platform/Input.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"
#include "scenes/TipsViewBuild.h"
#include "toolutil/CheckClickUIObj.h"
#include "toolutil/LanguageManager.h"

using namespace engine;

namespace {

// Each test gets a newly built view, preferences in memory and an empty toast record, so counts
// start from zero.
class TipsViewTest : public enginetest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    PlayerPrefs::UseMemory();
    Inspect::ClearToasts();
    view = scenes::BuildTipsView();
    tips = TipsView::Instance();
    // The tests call `tips` but inspect the children of `view`; if Instance returned another view,
    // they would look in the wrong place.
    ASSERT_EQ(tips->gameObject(), view);
    Step();
  }
  void TearDown() override {
    // The language belongs to the shared manager, not to the view, so a test that switched to
    // German would otherwise pass it on to the next.
    LanguageManager::Instance()->SetLanguageForRun(LanguageType::En);
    WorldTest::TearDown();
  }
  // The toasts on screen: the template's copies, not the hidden template itself.
  std::vector<GameObject*> Toasts() const {
    // Copies come back in child order, so index 0 is the toast opened first.
    std::vector<GameObject*> out;
    for (GameObject* c : view->children())
      if (c->name() != "TipsUI" && c->name() != "LoadUI") out.push_back(c);
    return out;
  }
  static std::string TextOf(GameObject* toast) { return toast->GetComponentInChildren<Text>()->text; }
  static float Y(GameObject* toast) { return toast->GetComponent<RectTransform>()->anchoredPosition.y; }

  GameObject* view = nullptr;
  TipsView* tips = nullptr;
};

TEST_F(TipsViewTest, TwoToastsInOneFrameRiseTogetherAndEachGoesAfterTwoSeconds) {
  tips->OpenTipsView("There aren't enough stars");
  tips->OpenTipsView("not a text of the table");
  std::vector<GameObject*> shown = Toasts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(TextOf(shown[1]), "not a text of the table") << "an unknown text is shown as passed";
  EXPECT_FLOAT_EQ(Y(shown[0]), -50.f);

  // Half way through the 2 s: the background is at alpha 0.5 while its text is still fully opaque.
  Run(1.f);
  ASSERT_EQ(Toasts().size(), 2u);
  EXPECT_FLOAT_EQ(Y(shown[0]), Y(shown[1])) << "they overlap and rise together";
  EXPECT_GT(Y(shown[0]), 0.f);
  EXPECT_NEAR(shown[0]->GetComponent<Image>()->color.a, 0.5f, 1e-4);
  EXPECT_NEAR(shown[0]->GetComponentInChildren<Text>()->color.a, 1.f, 1e-4);

  tips->OpenTipsView("Get the success");  // a third, a second later
  // The first two are now 1.95 s old. A straight fade from 0.5 over the last half second would
  // leave 0.05, hence the limit of 0.1.
  Run(0.95f);
  EXPECT_EQ(Toasts().size(), 3u);
  EXPECT_LT(shown[0]->GetComponent<Image>()->color.a, 0.1f) << "fading out in its last half second";
  // At 2.05 s the first two are gone, so the pointers in `shown` must not be used from here on.
  // The third is 1.05 s old and needs the next second to go.
  Run(0.1f);
  EXPECT_EQ(Toasts().size(), 1u) << "the first two are gone 2 s after they opened";
  Run(1.f);
  EXPECT_TRUE(Toasts().empty());

  // The record keeps the texts in the order they were opened, after the toasts themselves have
  // gone.
  EXPECT_EQ(Inspect::Toasts(), (std::vector<std::string>{"There aren't enough stars", "not a text of the table",
                                                         "Get the success"}));
}

TEST_F(TipsViewTest, ToastsShowAndRecordTheTranslatedText) {
  LanguageManager::Instance()->SetLanguageForRun(LanguageType::De);
  const std::string german = LanguageManager::Instance()->GetTextByKey("Play");
  // Without this check the test would also pass if nothing were translated.
  ASSERT_NE(german, "Play") << "the table translates this one";
  tips->OpenTipsView("Play");
  ASSERT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(TextOf(Toasts()[0]), german);
  // No frame has run since the first toast opened, so that one is still up and this one is at
  // index 1.
  tips->CreateTipsUI("Play");  // shown as it is, untranslated
  EXPECT_EQ(TextOf(Toasts()[1]), "Play");
  EXPECT_EQ(Inspect::Toasts(), (std::vector<std::string>{german, "Play"}));
}

TEST_F(TipsViewTest, LoadingIndicatorOpenTwiceCloseOnceHidesAndStopsIt) {
  GameObject* load = view->FindChild("LoadUI");
  GameObject* icon = view->FindChild("LoadUI/loading");
  ASSERT_TRUE(load && icon);

  tips->CloseLoadUI();  // before it was ever opened: only hidden
  EXPECT_FALSE(load->activeSelf());

  tips->OpenLoadUI();
  // The second open must not start a second rotation: two would turn the icon 100 degrees in half
  // a second instead of 50, and a single close might leave one running.
  tips->OpenLoadUI();
  EXPECT_TRUE(tips->loadingShown());
  Run(0.5f);
  EXPECT_NEAR(icon->transform().localEulerAngles().z, 50.f, 0.5f) << "100 degrees a second";

  tips->CloseLoadUI();
  EXPECT_FALSE(load->activeSelf());
  // Closing keeps the angle instead of resetting it. The next opening adds 0.2 s at 100 degrees a
  // second, so about 50 becomes about 70.
  const float stoppedAt = icon->transform().localEulerAngles().z;
  Run(0.5f);
  EXPECT_FLOAT_EQ(icon->transform().localEulerAngles().z, stoppedAt);

  tips->OpenLoadUI();
  Run(0.2f);
  EXPECT_NEAR(icon->transform().localEulerAngles().z, stoppedAt + 20.f, 0.5f) << "goes on from where it stopped";
}

TEST_F(TipsViewTest, WhileLoadingTheBoardTakesNoTouchButToastsNeverBlockIt) {
  Screen::SetSize(1080, 1920);
  // The pointer rests in the middle of the screen for the whole test, so only what lies under it
  // changes between the checks.
  Input::FeedPointerMove({540, 960});
  tips->CreateTipsUI("There is no money to buy");
  Run(0.5f);
  EXPECT_FALSE(CheckClickUIObj::CheckGuiRaycastObjects()) << "a toast under the finger";
  tips->OpenLoadUI();
  EXPECT_TRUE(CheckClickUIObj::CheckGuiRaycastObjects());
  tips->CloseLoadUI();
  EXPECT_FALSE(CheckClickUIObj::CheckGuiRaycastObjects());
}

// Every panel of either scene may raise a toast or the loading indicator.
TEST(TipsViewScenes, BothScenesCarryTheToastTemplateAndTheLoadingIndicator) {
  for (int scene : {0, 1}) {
    // Clears the previous scene away, so the view found below belongs to the scene just booted.
    World::Get().Reset();
    app::AppOptions o;
    o.headless = true;
    o.scene = scene;
    o.prefs = {{"Level", "1"}};
    ASSERT_TRUE(app::Boot(o));
    app::StepFrame(1.f / 60);
    TipsView* found = GameObject::FindObjectOfType<TipsView>();
    ASSERT_NE(found, nullptr) << "scene " << scene;
    EXPECT_EQ(TipsView::Instance(), found);
    EXPECT_NE(found->gameObject()->FindChild("TipsUI"), nullptr);
    EXPECT_NE(found->gameObject()->FindChild("LoadUI/loading"), nullptr);
    // Leaves only the toast raised on the next line to be counted.
    Inspect::ClearToasts();
    found->OpenTipsView("There is no money to buy");
    EXPECT_EQ(Inspect::Toasts().size(), 1u) << "scene " << scene;
  }
  World::Get().Reset();
  Inspect::Clear();
}

TEST(TipsViewBare, ABareViewShowsNothingAndRecordsNothing) {
  World::Get().Reset();
  Inspect::ClearToasts();
  TipsView* bare = TipsView::Instance();  // no scene holds one: created without content
  ASSERT_NE(bare, nullptr);
  bare->OpenTipsView("There is no money to buy");
  bare->OpenLoadUI();
  bare->CloseLoadUI();
  // Although a text was passed, the record stays empty as well: with no template to copy, no toast
  // was made.
  EXPECT_TRUE(Inspect::Toasts().empty());
  EXPECT_TRUE(bare->gameObject()->children().empty());
  World::Get().Reset();
}

}  // namespace
