/*
 * Checks the component that translates a scene by the names of its objects, and the dropdown that
 * lets the player choose. A name such as "Title-Level *=12" carries a key after '-' and a value
 * after '='; a '#' on an image asks for its native size. Tests build named objects, add a
 * LanguageTool and call Step before reading texts and sprites, while the first-run choice is
 * already made when AddComponent returns. Later changes arrive as a broadcast from
 * LanguageManager. The store, the log sinks and the flag for the first-run choice are shared, so
 * the fixtures reset them.
 */
#include "toolutil/LanguageTool.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "LanguageTestUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/LanguageDropdown.h"

namespace {
using engine::GameObject;
using engine::Image;
using engine::PlayerPrefs;
using engine::Text;
using langtest::RowWith;
using L = LanguageType;

class LanguageToolTest : public langtest::LanguageTest {
 protected:
  void SetUp() override {
    langtest::LanguageTest::SetUp();
    LanguageTool::IsLanguageToolBool = false;
    ExcelManager table;
    // Just the Vietnamese column differs from English, so in any other language these rows show
    // the English text.
    table._dataArray = {RowWith("Start", L::Vi, "Bắt đầu"), RowWith("Level *", L::Vi, "Cấp *"),
                        RowWith("Play", L::Vi, "Chơi")};
    LanguageManager::Instance()->LoadTable(table);
  }
  void TearDown() override {
    LanguageTool::IsLanguageToolBool = false;
    langtest::LanguageTest::TearDown();
  }
  // Leaves "old" in the text, so an object that the tool skipped can be told from one it rewrote.
  // A null parent makes a root object.
  static Text* TextObject(const std::string& name, GameObject* parent, const std::string& initial = "old") {
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<engine::RectTransform>();
    Text* t = g->AddComponent<Text>();
    t->text = initial;
    return t;
  }
  // Stores a language so that a tool's first-run choice does not consult the country.
  static void Choose(L language) { PlayerPrefs::SetInt(LanguageManager::kStoreKey, int(language)); }
  // Valid languages are numbered from 0, so -1 stands for nothing stored.
  static int StoredLanguage() { return PlayerPrefs::GetInt(LanguageManager::kStoreKey, -1); }
};

TEST_F(LanguageToolTest, NamesAreRewrittenByTheirKeyPart) {
  Choose(L::Vi);
  GameObject* root = GameObject::Create("Panel");
  struct Case {
    std::string name, expected;
    bool logsEmpty;
  };
  // For "Title-Level *=12" the key is "Level *" and the value "12"; the Vietnamese cell "Cấp *"
  // then gives "Cấp 12". A key the table lacks is shown as it stands.
  const std::vector<Case> cases = {
      {"Btn-Start", "Bắt đầu", false},
      {"Btn", "old", false},                    // no '-': left alone
      {"Btn-", "", true},                       // an empty key shows nothing and is logged
      {"Title-Level *=12", "Cấp 12", false},    // the value replaces the '*'
      {"Btn-Play-Big", "Chơi", false},          // text after a second '-' is ignored
      {"Btn-Unknown words", "Unknown words", false},
  };
  std::vector<Text*> texts;
  for (const auto& c : cases) texts.push_back(TextObject(c.name, root));
  root->AddComponent<LanguageTool>();
  Step();
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(texts[i]->text, cases[i].expected) << cases[i].name;
  // The line begins with a space because the key in front of it is empty, as in "Btn-".
  EXPECT_TRUE(EngineLogHas(" = null !!!!!!!!!!!!!!!!!!!!!!"));
}

TEST_F(LanguageToolTest, ImagesTakeTheLocalisedSpriteAndNativeSizeOnHash) {
  langtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  // Each picture exists in one language only, so the first image has to fall back and the second
  // must not.
  langtest::WritePngHeader(dir.path() + "/Imgs/En/Tool/title.png", 64, 32);
  langtest::WritePngHeader(dir.path() + "/Imgs/Vi/Tool/banner.png", 200, 50);
  engine::Resources::SetRoot(dir.path());
  Choose(L::Vi);

  GameObject* root = GameObject::Create("Panel");
  auto image = [&](const std::string& name) {
    GameObject* g = GameObject::Create(name, root);
    // The starting size differs from both pictures, which makes a resize visible.
    g->AddComponent<engine::RectTransform>()->sizeDelta = {10, 10};
    return g->AddComponent<Image>();
  };
  Image* sized = image("Logo-title#");
  Image* plain = image("Logo-banner");
  Image* missing = image("Logo-nothing");
  auto* tool = root->AddComponent<LanguageTool>();
  // Set after the component is added and still honoured, because the sprites are looked up during
  // the step. The text goes in front of the key as it is, so it needs its own slash: "Tool/" and
  // "title" give Imgs/En/Tool/title.
  tool->Path = "Tool/";
  Step();
  EXPECT_EQ(sized->sprite.path, "Imgs/En/Tool/title");  // no Vi image: the English one
  EXPECT_EQ(sized->rectTransform()->sizeDelta.x, 64);
  EXPECT_EQ(sized->rectTransform()->sizeDelta.y, 32);
  EXPECT_EQ(plain->sprite.path, "Imgs/Vi/Tool/banner");
  EXPECT_EQ(plain->rectTransform()->sizeDelta.x, 10);  // no '#': the size stays
  EXPECT_FALSE(missing->sprite);
}

TEST_F(LanguageToolTest, OwnSubtreeAndTargetsOrElseTheWholeScene) {
  Choose(L::Vi);
  GameObject* panel = GameObject::Create("Panel");
  Text* child = TextObject("A-Start", panel);
  GameObject* hidden = GameObject::Create("Hidden", panel);
  Text* inactive = TextObject("B-Play", hidden);
  // Hidden objects are translated too, so a panel opened later already shows the right language.
  hidden->SetActive(false);
  Text* target = TextObject("C-Start", nullptr);
  Text* outside = TextObject("D-Play", nullptr);
  auto* tool = panel->AddComponent<LanguageTool>();
  // The target lies outside the panel and is reached through this list alone; the null entry has
  // to be skipped.
  tool->_amendTargets = {target->gameObject(), nullptr};
  Step();
  EXPECT_EQ(child->text, "Bắt đầu");
  EXPECT_EQ(inactive->text, "Chơi");
  EXPECT_EQ(target->text, "Bắt đầu");
  // A tool with something of its own to translate leaves the rest of the scene alone.
  EXPECT_EQ(outside->text, "old");

  // A tool on an object of its own, with no targets, rewrites everything and names itself.
  GameObject::Create("SceneLanguage")->AddComponent<LanguageTool>();
  Step();
  EXPECT_EQ(outside->text, "Chơi");
  EXPECT_TRUE(EngineLogHas("SceneLanguage"));
}

TEST_F(LanguageToolTest, EveryLivingToolFollowsALanguageChangeUntilDestroyed) {
  Choose(L::En);
  GameObject* a = GameObject::Create("A");
  Text* ta = TextObject("T-Play", a);
  a->AddComponent<LanguageTool>();
  GameObject* b = GameObject::Create("B");
  Text* tb = TextObject("T-Level *=3", b);
  b->AddComponent<LanguageTool>();
  Step();
  EXPECT_EQ(ta->text, "Play");
  EXPECT_EQ(tb->text, "Level 3");

  LanguageManager::Instance()->SetLanguage(L::Vi);
  // No step is needed: the broadcast rewrites both tools' texts before SetLanguage returns.
  EXPECT_EQ(ta->text, "Chơi");
  EXPECT_EQ(tb->text, "Cấp 3");

  GameObject::Destroy(b);
  // The object goes away during the step and its tool leaves the bus with it. A listener left
  // behind would be called on a destroyed tool by the next broadcast.
  Step();
  EXPECT_EQ(MessageCenter::ListenerCount(LanguageManager::kChangedMessage), 1u);
  LanguageManager::Instance()->SetLanguage(L::En);
  EXPECT_EQ(ta->text, "Play");
}

TEST_F(LanguageToolTest, ColoursFollowTheLanguage) {
  GameObject* panel = GameObject::Create("Panel");
  Text* t = TextObject("Label", panel);
  Text* outlined = TextObject("Outlined", panel);
  GameObject* ig = GameObject::Create("Icon", panel);
  Image* img = ig->AddComponent<Image>();
  auto* tool = panel->AddComponent<LanguageTool>();
  // One group gives a text, an outline and an image the same colour. Colours are set for English
  // and Vietnamese alone, so Arabic has to use the English one.
  ColorText group;
  group.Texts = {t};
  group.Outlines = {outlined};
  group.Images = {img};
  group.En = {1, 0, 0, 1};
  group.Vi = {0, 0.5f, 1, 1};
  tool->_colorTexts = {group};

  // Vietnamese comes first, so a later case that changed nothing would still show its blue of 1
  // instead of 0.
  for (auto [language, expected] : std::vector<std::pair<L, engine::Color>>{
           {L::Vi, {0, 0.5f, 1, 1}}, {L::Ar, {1, 0, 0, 1}}, {L::En, {1, 0, 0, 1}}}) {
    SCOPED_TRACE(std::string(LanguageTypes::Name(language)));
    LanguageManager::Instance()->SetLanguage(language);
    // Called directly because no step has run since the tool was added. Null is also what the
    // language broadcast carries.
    tool->AmendInitLanguageTool(nullptr);
    EXPECT_EQ(t->color.b, expected.b);
    EXPECT_EQ(outlined->outlineColor.b, expected.b);
    EXPECT_EQ(img->color.b, expected.b);
    EXPECT_EQ(img->color.r, expected.r);
  }
  LanguageManager::Instance()->SetLanguage(L::Vi);
  // The first argument picks the colour group. The channels 0, 0.5 and 1 become 00, 80 and FF: 0.5
  // * 255 = 127.5 is rounded up to 128.
  EXPECT_EQ(tool->GetHtmlStringRGB(0, "x"), "<color=#0080FF>x</color>");
}

TEST_F(LanguageToolTest, FirstRunChoosesByCountryAndStores) {
  struct Case {
    std::string country;
    L language;
    std::string logged;
  };
  // Brazil and Portugal share one language. Italy has none assigned and gets English with the
  // default line, as do the two cases where no country can be told.
  const std::vector<Case> cases = {
      {"US", L::En, "美国"},  {"TH", L::Thai, "泰国"}, {"BR", L::PT, "巴西"}, {"PT", L::PT, "葡萄牙"},
      {"ID", L::IDN, "印尼"}, {"VN", L::Vi, "越南"},   {"TW", L::TW, "台湾"}, {"KR", L::Kr, "韩国"},
      {"FR", L::Fr, "法国"},  {"IT", L::En, "默认"},   {"", L::En, "默认"},   {"th", L::En, "默认"},
  };
  const char* saved = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the pointer from getenv; afterwards `saved` just tells
  // whether the variable was set at all.
  const std::string savedLcAll = saved ? saved : "";
  for (const auto& c : cases) {
    SCOPED_TRACE("country '" + c.country + "'");
    // An empty store and a cleared flag make every case a first run.
    PlayerPrefs::UseMemory();
    LanguageTool::IsLanguageToolBool = false;
    utilityLog.clear();
    if (c.country.empty()) {
      engine::Locale::ClearCountry();
      setenv("LC_ALL", "C", 1);
    } else if (c.country == "th") {
      engine::Locale::ClearCountry();
      setenv("LC_ALL", "th", 1);  // a language without a territory names no country
    } else {
      ASSERT_TRUE(engine::Locale::SetCountry(c.country));
    }
    auto* tool = GameObject::Create("Tool")->AddComponent<LanguageTool>();
    // The choice was made inside AddComponent, so the environment is restored before any check can
    // fail.
    if (saved) setenv("LC_ALL", savedLcAll.c_str(), 1);
    else unsetenv("LC_ALL");
    EXPECT_EQ(tool->LanguageType, c.language);
    EXPECT_EQ(StoredLanguage(), int(c.language));
    EXPECT_EQ(LanguageManager::Instance()->LanguageKey, c.language);
    // Comparing the whole list shows that the choice was logged once and nothing else was.
    EXPECT_EQ(utilityLog, std::vector<std::string>{c.logged});
  }
}

TEST_F(LanguageToolTest, StoredChoiceWinsAndTheChoiceRunsOncePerProcess) {
  engine::Locale::SetCountry("US");
  GameObject::Create("First")->AddComponent<LanguageTool>();
  EXPECT_EQ(StoredLanguage(), int(L::En));

  // A later run: the player has since chosen Korean; the country no longer matters.
  LanguageManager::Instance()->SetLanguage(L::Kr);
  // Resetting the world stands for a restart, but the flag is static and survives it, so it is
  // cleared by hand.
  engine::World::Get().Reset();
  LanguageTool::IsLanguageToolBool = false;
  engine::Locale::SetCountry("TH");
  GameObject::Create("Again")->AddComponent<LanguageTool>();
  EXPECT_EQ(StoredLanguage(), int(L::Kr));
  EXPECT_EQ(LanguageManager::Instance()->LanguageKey, L::Kr);

  // Within one run only the first tool chooses.
  PlayerPrefs::DeleteKey(LanguageManager::kStoreKey);
  GameObject::Create("Second")->AddComponent<LanguageTool>();
  // The flag is still set by "Again", so this tool makes no choice although the store is empty.
  EXPECT_FALSE(PlayerPrefs::HasKey(LanguageManager::kStoreKey));
}

TEST_F(LanguageToolTest, DamagedStoredChoiceIsChosenAgainAndRunLanguageIsNotStored) {
  // 99 is outside 0 to 17 and counts as no choice, so the country decides again.
  PlayerPrefs::SetInt(LanguageManager::kStoreKey, 99);
  engine::Locale::SetCountry("VN");
  GameObject::Create("Tool")->AddComponent<LanguageTool>();
  EXPECT_EQ(StoredLanguage(), int(L::Vi));

  PlayerPrefs::UseMemory();
  LanguageTool::IsLanguageToolBool = false;
  LanguageManager::Instance()->SetLanguageForRun(L::Ar);
  GameObject* panel = GameObject::Create("Panel");
  Text* t = TextObject("T-Play", panel);
  panel->AddComponent<LanguageTool>();
  Step();
  // The country is still VN, so a choice by country would have stored Vietnamese here.
  EXPECT_FALSE(PlayerPrefs::HasKey(LanguageManager::kStoreKey));
  EXPECT_EQ(LanguageManager::Instance()->LanguageType(), L::Ar);
  EXPECT_EQ(t->text, "Play");  // the fixture's Arabic column is English
}

TEST_F(LanguageToolTest, DropdownShowsTheCurrentLanguageWithoutSettingIt) {
  Choose(L::Vi);
  int broadcasts = 0;
  MessageCenter::AddMsgListener(LanguageManager::kChangedMessage,
                                DelMessageDelivery::Make("count", [&](const MessageEntity*) { ++broadcasts; }));
  // With the store emptied and the language set on the manager, any write by the dropdown while it
  // fills itself would show up below.
  PlayerPrefs::DeleteKey(LanguageManager::kStoreKey);
  LanguageManager::Instance()->LanguageKey = L::Vi;

  GameObject* g = GameObject::Create("LanguageDropdown");
  g->AddComponent<engine::RectTransform>();
  auto* dd = g->AddComponent<engine::Dropdown>();
  g->AddComponent<LanguageDropdown>();
  Step();
  ASSERT_EQ(dd->options.size(), size_t(LanguageTypes::Count));
  EXPECT_EQ(dd->options[0], "English");
  EXPECT_EQ(dd->options[1], "ID");
  // The options stand in the order of the language numbers, so an option's position can be stored
  // as the language.
  EXPECT_EQ(dd->options[16], "台灣");
  EXPECT_EQ(dd->value, int(L::Vi));
  // Selecting the current entry at the start must not run the change handler, or opening the
  // settings would store a language the player never chose.
  EXPECT_EQ(broadcasts, 0);
  EXPECT_FALSE(PlayerPrefs::HasKey(LanguageManager::kStoreKey));

  // A real change goes through the manager: one broadcast, and both the store and LanguageKey are
  // updated.
  dd->SetValue(int(L::Kr));
  EXPECT_EQ(broadcasts, 1);
  EXPECT_EQ(StoredLanguage(), int(L::Kr));
  EXPECT_EQ(LanguageManager::Instance()->LanguageKey, L::Kr);
}

}  // namespace
