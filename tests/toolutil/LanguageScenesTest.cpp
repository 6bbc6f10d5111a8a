// The shipped scenes against the shipped table: every widget named for translation names a text
// the table has, and the real scenes show the chosen language.
#include <gtest/gtest.h>

#include <functional>

#include "app/common/App.h"
#include "LanguageTestUtil.h"
#include "platform/Inspect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "toolutil/LanguageTool.h"
#include "toolutil/LanguageUtil.h"

namespace {
using enginetest::Named;
using enginetest::Walk;
using engine::GameObject;

// Boots the real scenes without a display and reads their widgets. The flag on LanguageTool lasts
// for the whole process and lets just the first tool choose a language, so it is cleared around
// each test.
class LanguageScenesTest : public langtest::LanguageTest {
 protected:
  void SetUp() override {
    langtest::LanguageTest::SetUp();
    LanguageTool::IsLanguageToolBool = false;
  }
  void TearDown() override {
    LanguageTool::IsLanguageToolBool = false;
    // Sections registered by the boot are removed before the base fixture takes the world down.
    engine::Inspect::Clear();
    langtest::LanguageTest::TearDown();
  }
  // An empty `lang` sets no language for the run. The fixed seed and level give each boot the same
  // start, and two steps let the scene's components run before a test looks at them. A failed
  // assertion here leaves just this helper, not the calling test.
  void Boot(int scene, const std::string& lang) {
    app::AppOptions o;
    o.headless = true;
    o.scene = scene;
    o.seed = 1;
    o.lang = lang;
    o.prefs = {{"Level", "1"}};
    ASSERT_TRUE(app::Boot(o));
    Step(2);
  }
};

TEST_F(LanguageScenesTest, EveryTranslatedNameIsInTheTable) {
  for (int scene : {0, 1}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    Boot(scene, "");
    auto& table = LanguageManager::Instance()->DicLanguageManager;
    ASSERT_GT(table.size(), 0u);
    int named = 0;
    for (GameObject* root : engine::World::Get().roots())
      Walk(root, [&](GameObject* g) {
        // Images also carry a key after '-', but theirs names a picture, so objects without a Text
        // are skipped.
        if (g->name().find('-') == std::string::npos || !g->GetComponent<engine::Text>()) return;
        // "LevelText-Level *=1" gives "Level *=1" after the '-', and "Level *" once the value is
        // split off.
        std::string key = LanguageText::SplitAll(LanguageText::SplitAll(g->name(), '-')[1], '=')[0];
        ++named;
        EXPECT_TRUE(table.count(key)) << g->name() << ": '" << key << "' is not in the table";
      });
    EXPECT_GT(named, 0);
  }
}

TEST_F(LanguageScenesTest, ScenesShowTheLanguageOfTheRun) {
  Boot(0, "Thai");
  GameObject* label = Named("Text-Play");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<engine::Text>()->text, "เล่น");
  EXPECT_EQ(Named("LevelText-Level *=1")->GetComponent<engine::Text>()->text, "ด่าน 1");
  EXPECT_EQ(Named("Badge-lang_badge")->GetComponent<engine::Image>()->sprite.path, "Imgs/Thai/lang_badge");
  // The language came from the boot option, which holds for this run and is not stored.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(LanguageManager::kStoreKey));

  // Choosing another language in the settings' chooser rewrites the scene at once and is
  // stored.
  Named("Settings")->GetComponent<engine::Button>()->Click();
  Step();
  ASSERT_TRUE(Named("Setting_Panel")->activeInHierarchy());
  auto* dd = Named("LanguageDropdown")->GetComponent<engine::Dropdown>();
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->value, int(LanguageType::Thai));
  // No step follows: the change handler, the broadcast and the rewriting all happen inside this
  // call.
  dd->SetValue(int(LanguageType::Kr));
  EXPECT_EQ(label->GetComponent<engine::Text>()->text, "플레이");
  EXPECT_EQ(Named("Badge-lang_badge")->GetComponent<engine::Image>()->sprite.path, "Imgs/Kr/lang_badge");
  EXPECT_EQ(engine::PlayerPrefs::GetInt(LanguageManager::kStoreKey), int(LanguageType::Kr));

  // And through the list the player taps: open it, pick German.
  Named("LanguageDropdown")->GetComponent<engine::Button>()->Click();
  Step();
  // The list's entries can be found once it has been opened and a step has run. Their names hold
  // the position, which is also the language's number, and the caption.
  GameObject* german = Named("Item 12: Deutschland");
  ASSERT_NE(german, nullptr);
  german->GetComponent<engine::Button>()->Click();
  Step();
  EXPECT_EQ(label->GetComponent<engine::Text>()->text, "Spielen");
  ASSERT_NE(dd->captionText, nullptr);
  EXPECT_EQ(dd->captionText->text, "Deutschland");
  EXPECT_EQ(engine::PlayerPrefs::GetInt(LanguageManager::kStoreKey), int(LanguageType::De));

  Boot(1, "De");
  // Looked up by name again, since `label` and `dd` belong to the first scene.
  EXPECT_EQ(Named("Caption-Moves")->GetComponent<engine::Text>()->text, "Züge");
}

}  // namespace
