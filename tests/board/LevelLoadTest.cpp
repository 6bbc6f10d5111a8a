// Choosing the level file for the stored level number, and the colour tables.
#include <gtest/gtest.h>

#include <set>

#include "board/AssetConfig.h"
#include "board/CubeColorTable.h"
#include "board/Level.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "skins/SkinSwitch.h"

namespace {

using engine::PlayerPrefs;

// Gives each test an empty in-memory store and the same random sequence, so the stored level
// number and the draws do not depend on earlier tests or on the machine.
class LevelLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Switching to memory comes first, so that DeleteAll clears that store and not saved settings.
    PlayerPrefs::UseMemory();
    PlayerPrefs::DeleteAll();
    engine::Random::InitState(7);
  }
};

TEST_F(LevelLoadTest, FirstStartStoresOneAndReadsLevelOne) {
  ASSERT_FALSE(PlayerPrefs::HasKey("Level"));
  LevelLoadResult r = Level::TryLoadLevel();
  ASSERT_TRUE(r) << r.error;
  // The default of -1 tells a stored 1 from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 1);
  EXPECT_EQ(r.levelFile, 1);
  auto text = engine::Resources::LoadText("TextAsset/level1");
  ASSERT_TRUE(text);
  EXPECT_EQ(*r.root, *ParseRoot(*text).root);
}

TEST_F(LevelLoadTest, StoredNumberToFile) {
  // The lowest and highest file a stored number may lead to. Up to 120 the two are equal; above
  // that the file is drawn from 31 to 120, so 121 may give any of those.
  struct Case { int stored; int lo, hi; };
  const Case cases[] = {{1, 1, 1}, {30, 30, 30}, {120, 120, 120}, {121, 31, 120}, {5000, 31, 120},
                        // Nothing names a file below 1; such a number plays level 1.
                        {0, 1, 1}, {-3, 1, 1}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("Level", c.stored);
    LevelLoadResult r = Level::TryLoadLevel();
    ASSERT_TRUE(r) << c.stored << ": " << r.error;
    EXPECT_GE(r.levelFile, c.lo) << c.stored;
    EXPECT_LE(r.levelFile, c.hi) << c.stored;
    // The result keeps the number as stored, even when another file is played: -3 reads level 1
    // and still reports -3.
    EXPECT_EQ(r.storedLevel, c.stored);
    // Each load reads its own file, whichever level was read before it.
    auto text = engine::Resources::LoadText("TextAsset/level" + std::to_string(r.levelFile));
    ASSERT_TRUE(text);
    EXPECT_EQ(*r.root, *ParseRoot(*text).root) << c.stored;
    // The stored number is never rewritten by loading.
    EXPECT_EQ(PlayerPrefs::GetInt("Level", 0), c.stored);
  }
}

TEST_F(LevelLoadTest, AboveTheLastLevelDrawsAnewEachLoad) {
  // A given level is missed by all 300 draws with a chance of about (89/90)^300, or 3.5 percent,
  // so about 87 different levels are expected and more than 80 is a loose bound. The fixed seed in
  // SetUp keeps the result the same from run to run.
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    int n = Level::ChooseLevelFile(121);
    ASSERT_GE(n, 31);
    ASSERT_LE(n, 120);
    seen.insert(n);
  }
  // 300 uniform draws over 90 levels reach both ends and most of the range.
  EXPECT_TRUE(seen.count(31) && seen.count(120));
  EXPECT_GT(seen.size(), 80u);
}

TEST(ColourTables, NamesAndDisplayColours) {
  struct NameCase { const char* name; CubeColor colour; };
  const NameCase names[] = {{"e_blue", CubeColor::Blue},   {"e_green", CubeColor::Green},
                            {"e_red", CubeColor::Red},     {"e_yellow", CubeColor::Yellow},
                            {"None", CubeColor::none},     {"", CubeColor::none},
                            {"E_RED", CubeColor::none},    {"Red", CubeColor::none}};
  for (const NameCase& c : names) EXPECT_EQ(GetCubeColorEnum(c.name), c.colour) << c.name;
  EXPECT_EQ(GetCubeColorToString(CubeColor::Yellow), "e_yellow");
  EXPECT_EQ(GetCubeColorToString(CubeColor::Any), "none");
  EXPECT_EQ(GetCubeColorToString(CubeColor::Linght), "none");

  engine::World::Get().Reset();
  // The skin has to exist before the registry is made, because the registry takes its pictures and
  // colours from it.
  SkinSwitch* skin = SkinSwitch::EnsureDefault();
  auto* cfg = engine::GameObject::Create("AssetConfig")->AddComponent<AssetConfig>();
  ASSERT_TRUE(cfg->Ready()) << cfg->InitError();
  for (int i = 0; i < 4; ++i) {
    auto c = static_cast<CubeColor>(i);
    // The enum value is the index into the skin's list, so both follow the order Blue, Green, Red,
    // Yellow.
    EXPECT_EQ(Get_crossColor(c), skin->SelectBallColor[size_t(i)]) << i;
    EXPECT_EQ(GetBallDisplayColor(c), skin->SelectBallColor[size_t(i)]) << i;
  }
  // Values that are not one of the four colours have no entry in the skin, and the two functions
  // fall back differently: white for one, a fixed colour for the other.
  for (CubeColor c : {CubeColor::Any, CubeColor::Linght, CubeColor::none}) {
    EXPECT_EQ(Get_crossColor(c), engine::Color::white());
    EXPECT_EQ(GetBallDisplayColor(c), engine::Color::RGBA8(229, 92, 18, 255));
  }
  engine::World::Get().Reset();
}

class AssetConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::World::Get().Reset(); }
  void TearDown() override { engine::World::Get().Reset(); }
  // A registry woken after its fields are set, as the scene does it.
  AssetConfig* Make(std::vector<AssetConfig::NamedSprite> icons = {}) {
    engine::GameObject* g = engine::GameObject::Create("AssetConfig");
    // Adding a component to an active object would wake it at once, before the icons are set. Kept
    // inactive, it wakes at SetActive(true), with its fields filled.
    g->SetActive(false);
    auto* cfg = g->AddComponent<AssetConfig>();
    cfg->BallTargetUISprite = std::move(icons);
    g->SetActive(true);
    return cfg;
  }
  // The registry is not handed this image; it finds the background in the world. A test therefore
  // has to call this before Make.
  engine::Image* MakeGameBG() {
    engine::GameObject* bg = engine::GameObject::Create("GameBG");
    bg->AddComponent<engine::Canvas>()->behindWorld = true;
    engine::GameObject* img = engine::GameObject::Create("BG", bg);
    img->AddComponent<engine::RectTransform>()->Stretch();
    return img->AddComponent<engine::Image>();
  }
};

TEST_F(AssetConfigTest, SkinLaidOverTheBaseSet) {
  SkinSwitch* skin = SkinSwitch::EnsureDefault();
  engine::Image* bg = MakeGameBG();
  engine::Sprite ice = engine::Resources::LoadSprite("Sprites/Target/ice");
  // The same picture is used for both names, so a red icon that differs from it can only come from
  // the skin. The second "e_ice" is empty, which would show if a later entry replaced the first.
  AssetConfig* cfg = Make({{"e_ice", ice}, {"e_red", ice}, {"e_ice", engine::Sprite{}}});
  ASSERT_TRUE(cfg->Ready());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cfg->CubePrefabDic[CubeColor(i)], skin->SelectSkins[size_t(i)]);
  // The skin's icons win over a base icon named like a colour; a repeated name keeps the first.
  EXPECT_EQ(cfg->BallTargetUISpriteDic["e_red"], skin->SelectUITarget[2]);
  EXPECT_EQ(cfg->BallTargetUISpriteDic["e_ice"], ice);
  // Just the four colours have a tint; a target such as ice is shown without an entry here.
  EXPECT_EQ(cfg->BallTargetUIColorDic.size(), 4u);
  EXPECT_FALSE(cfg->BallTargetUIColorDic.count("e_ice"));
  EXPECT_EQ(cfg->material.size(), 4u);
  EXPECT_EQ(bg->sprite, skin->BGImage);
}

TEST_F(AssetConfigTest, SkinWithoutPictureColoursTheBackground) {
  SkinSwitch* skin = SkinSwitch::EnsureDefault();
  skin->BGImage = engine::Sprite{};
  skin->BGColor = {0.2f, 0.4f, 0.6f, 1};
  engine::Image* bg = MakeGameBG();
  // The background starts with a picture so that the check below proves it was removed, not that
  // it was never there.
  bg->sprite = engine::Resources::LoadSprite("Sprites/Background/game");
  ASSERT_TRUE(Make()->Ready());
  EXPECT_FALSE(bg->sprite);
  EXPECT_EQ(bg->color, skin->BGColor);
}

TEST_F(AssetConfigTest, ShortSkinLeavesTheRegistryNotReady) {
  SkinSwitch* skin = SkinSwitch::EnsureDefault();
  // One target icon too few is enough to leave the registry not ready, with a reason in InitError,
  // instead of failing later when that icon is looked up.
  skin->SelectUITarget.pop_back();
  AssetConfig* cfg = Make();
  EXPECT_FALSE(cfg->Ready());
  EXPECT_FALSE(cfg->InitError().empty());
}

}  // namespace
