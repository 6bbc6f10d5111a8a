// The player's aids on the real game scene: the idle hint (when it shows, what it shows, what
// ends it, its switch) and the colour-blind symbols (on every coloured ball of any skin and on
// the colour targets, following the ball's dimming, and gone when switched off).
#include <set>

#include <nlohmann/json.hpp>

#include "BoardSceneFixture.h"
#include "board/AssetConfig.h"
#include "board/BoardRules.h"
#include "board/HintView.h"
#include "platform/PlayerPrefs.h"
#include "platform/Renderer.h"
#include "skins/SkinCatalogue.h"
#include "skins/SkinSwitch.h"
#include "toolutil/AssistSettings.h"

namespace boardtest {
namespace {

using engine::GameObject;

// Five reds along the top; below them the colours run in short diagonals of three, so the
// longest chain on the board is the red row.
Root RedRowLevel() {
  return MakeLevel({"R R R R R", "B G Y B G", "G Y B G Y", "Y B G Y B"}, 20,
                   {{"e_red", 99}, {"e_blue", 99}});
}

class PlayerAidsTest : public BoardSceneTest {
 protected:
  void TearDown() override {
    assist::SetSymbolsForRun(false);
    BoardSceneTest::TearDown();
  }
  static HintView* Hint() { return GameObject::Find("GameControl")->GetComponent<HintView>(); }
  static engine::Vector3 PictureScale(int col, int row) {
    return At(col, row)->FindChild("_Cube")->transform().localScale();
  }
  // The hint as the state dump shows it.
  static std::vector<std::pair<int, int>> DumpedHint() {
    nlohmann::json j = nlohmann::json::parse(engine::Inspect::DumpState());
    std::vector<std::pair<int, int>> out;
    for (const auto& c : j.at("hint")) out.emplace_back(c.at("col").get<int>(), c.at("row").get<int>());
    return out;
  }
  static GameObject* SymbolOn(GameObject* ball) {
    GameObject* s = ball->FindChild("_Cube/Symbol");
    return s && s->activeInHierarchy() ? s : nullptr;
  }
};

TEST_F(PlayerAidsTest, HintShowsTheLongestChainAfterFiveIdleSecondsAndNotBefore) {
  Start(RedRowLevel());
  Run(4.9f);
  EXPECT_TRUE(Hint()->Cells().empty()) << "shown before five seconds without a touch";
  EXPECT_TRUE(DumpedHint().empty());
  Run(0.2f);
  const auto cells = Hint()->Cells();
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(DumpedHint(), cells);

  // A chain the rules would link, ball by ball, and it is the red row (top row is row 3).
  const rules::Board& b = Ctl()->ReadBoard();
  std::vector<int> chain;
  std::set<std::pair<int, int>> distinct;
  for (auto [col, row] : cells) {
    const int i = b.Index(col, row);
    EXPECT_TRUE(rules::CanLink(b, chain, i)) << col << "," << row << " does not link";
    chain.push_back(i);
    EXPECT_EQ(row, 3);
    distinct.insert({col, row});
  }
  EXPECT_EQ(distinct.size(), 5u);

  // It pulses: the pictures of the chain swell and come back, the rest of the board stays.
  const engine::Vector3 rest = PictureScale(0, 0);
  float largest = 0;
  for (int i = 0; i < 90; ++i) {
    Step();
    largest = std::max(largest, PictureScale(cells.front().first, cells.front().second).x);
    EXPECT_EQ(PictureScale(0, 0).x, rest.x) << "a ball outside the hint moved";
  }
  EXPECT_GT(largest, rest.x * 1.05f);
  EXPECT_LT(largest, rest.x * 1.2f) << "a gentle pulse, not a jump";
}

TEST_F(PlayerAidsTest, ATouchEndsTheHintAndTheWaitStartsAgain) {
  Start(RedRowLevel());
  Run(5.5f);
  const auto cells = Hint()->Cells();
  ASSERT_FALSE(cells.empty());
  const engine::Vector3 rest = PictureScale(1, 0);

  // A single ball pressed and let go: no move is spent, and the board waits again at once.
  Press(1, 0);
  EXPECT_TRUE(Hint()->Cells().empty());
  EXPECT_TRUE(DumpedHint().empty());
  for (auto [col, row] : cells) EXPECT_EQ(PictureScale(col, row).x, rest.x) << "left swollen";
  Release();
  ASSERT_TRUE(Settle());
  Run(4.8f);
  EXPECT_TRUE(Hint()->Cells().empty());
  Run(0.4f);
  EXPECT_EQ(Hint()->Cells().size(), 5u);

  // While a chain is drawn and while it resolves there is no hint, however long it takes.
  Press(0, 3);
  MoveTo(1, 3);
  Run(6.f);
  EXPECT_TRUE(Hint()->Cells().empty());
  MoveTo(2, 3);
  Release();
  EXPECT_TRUE(Hint()->Cells().empty());
}

TEST_F(PlayerAidsTest, HintSwitchedOffNeverShows) {
  Start(RedRowLevel());
  assist::SetHintOn(false);
  Run(8.f);
  EXPECT_TRUE(Hint()->Cells().empty());
  EXPECT_TRUE(DumpedHint().empty());
  int halos = 0;
  for (GameObject* g : GameObject::Find("GameControl")->children()) halos += g->activeSelf();
  EXPECT_EQ(halos, 0);
  // Back on, the wait runs from then.
  assist::SetHintOn(true);
  Run(4.5f);
  EXPECT_TRUE(Hint()->Cells().empty());
  Run(0.7f);
  EXPECT_FALSE(Hint()->Cells().empty());
}

// Every plain and cross ball carries the symbol of its colour, nothing else carries one, the
// four symbols differ, and the colour targets carry theirs.
void ExpectSymbols(CreateCube* board, bool on) {
  std::set<std::string> pictures;
  for (auto& [obj, rec] : board->MappingTable) {
    GameObject* s = obj->FindChild("_Cube/Symbol");
    const bool shown = s && s->activeInHierarchy();
    const rules::Cell cell = rules::CellOf(*rec);
    const bool coloured = cell.kind == rules::Kind::Plain || cell.kind == rules::Kind::Cross;
    EXPECT_EQ(shown, on && coloured) << rec->Col << "," << rec->Row << " " << rec->ballType;
    if (!shown) continue;
    const std::string path = s->GetComponent<engine::SpriteRenderer>()->sprite.path;
    EXPECT_EQ(path, "Sprites/Symbol/" + std::string(GetCubeColorToString(rec->CubeColor)).substr(2));
    pictures.insert(path);
  }
  if (on) {
    EXPECT_EQ(pictures.size(), 4u);
  }
  for (GameObject* tile : AssetConfig::instance()->BallTargetUI_Parent->children()) {
    GameObject* s = tile->FindChild("Symbol");
    const bool colourTarget = tile->name() != "e_ice";
    EXPECT_EQ(s && s->activeInHierarchy(), on && colourTarget) << tile->name();
  }
}

Root AllKindsLevel() {
  return MakeLevel({"R G B Y A", "Rx Gi T Yx B", "B Y G R W"}, 20,
                   {{"e_red", 9}, {"e_blue", 9}, {"e_ice", 1}});
}

TEST_F(PlayerAidsTest, SymbolsOnEveryColouredBallAndTargetOnlyWhileSwitchedOn) {
  Start(AllKindsLevel());
  Step();
  ExpectSymbols(Board(), false);
  assist::SetSymbolsOn(true);
  Step();
  ExpectSymbols(Board(), true);

  // A red chain dims the other colours, and their symbols with them.
  Press(0, 2);
  Run(0.3f);
  auto alpha = [](GameObject* ball) {
    return ball->FindChild("_Cube/Symbol")->GetComponent<engine::SpriteRenderer>()->color.a;
  };
  EXPECT_NEAR(alpha(At(2, 2)), 0.4f, 1e-3);
  EXPECT_NEAR(alpha(At(0, 2)), 1.f, 1e-3);
  Release();
  Run(0.3f);
  EXPECT_NEAR(alpha(At(2, 2)), 1.f, 1e-3);

  assist::SetSymbolsOn(false);
  Step();
  ExpectSymbols(Board(), false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(assist::SymbolsKey, -1), 0);
}

TEST_F(PlayerAidsTest, SymbolsForOneRunAreNotStoredAndFollowTheBallsThroughAClear) {
  Start(RedRowLevel());
  assist::SetSymbolsForRun(true);
  Step();
  ExpectSymbols(Board(), true);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(assist::SymbolsKey));
  // New balls from the pool and the refill carry theirs too.
  Drag({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}});
  ASSERT_TRUE(Settle());
  Step();
  ExpectSymbols(Board(), true);

  // Switched off, balls that come back from the pool with a symbol show none.
  assist::SetSymbolsForRun(false);
  Step();
  const rules::Board& b = Ctl()->ReadBoard();
  rules::ChainSearch search;
  search.Enumerate(b);
  std::vector<std::pair<int, int>> chain;
  for (int i : search.Longest()) chain.emplace_back(b.ColOf(i), b.RowOf(i));
  ASSERT_GE(chain.size(), 3u);
  Drag(chain);
  ASSERT_TRUE(Settle());
  Step();
  ExpectSymbols(Board(), false);
}

// The symbols are the board's, drawn over whatever picture a skin's balls have: every skin of
// the shop, each on its own game scene.
TEST_F(PlayerAidsTest, SymbolsOverTheBallsOfEverySkin) {
  {
    std::ofstream out(dir_ / "TextAsset" / "level40.json");
    out << WriteRoot(AllKindsLevel());
  }
  for (const skins::SkinEntry& entry : skins::Catalogue()) {
    SCOPED_TRACE(entry.name);
    engine::World::Get().Reset();
    GameObject* holder = GameObject::Create("SkinSwitch");
    GameObject::DontDestroyOnLoad(holder);
    auto* skin = holder->AddComponent<SkinSwitch>();
    SkinSwitch::instance = skin;
    ASSERT_TRUE(skin->SelectByName(entry.name));
    app::AppOptions o;
    o.headless = true;
    o.scene = 1;
    o.seed = 1;
    o.assets = dir_.string();
    o.prefs = {{"Level", "40"}};
    o.colourBlind = true;
    ASSERT_TRUE(app::Boot(o));
    ASSERT_TRUE(RunUntil([] { return GameControl::instance()->GameStart; }, 10.f));
    auto picture = [](GameObject* ball) {
      return ball->FindChild("_Cube")->GetComponent<engine::MeshRenderer>()->sharedMaterial().texture.path;
    };
    EXPECT_EQ(picture(At(0, 2)), picture(skin->SelectSkins[2])) << "the skin's own red ball is kept";
    ExpectSymbols(Board(), true);
  }
}

}  // namespace
}  // namespace boardtest
