// The board builder in the running game scene: geometry, cell order, what each kind of cell
// makes, and what a level that cannot be played does.
#include <gtest/gtest.h>

#include <cmath>

#include "../flow/GameSceneHarness.h"
#include "board/AssetConfig.h"
#include "board/CreateCube.h"
#include "board/CubeColorTable.h"
#include "flow/LevelErrorToast.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/PlayerPrefs.h"
#include "platform/Renderer.h"
#include "platform/ui/Graphic.h"

namespace {

using namespace gamescenetest;
using engine::GameObject;
using engine::Vector3;

// Each test turns a small level into a file in a temporary asset folder, starts the real game
// scene on it, and inspects what the scene's CreateCube holds. Most go through Build. The
// unplayable levels call Boot themselves, because they also need stored player values to compare
// afterwards.
class BoardBuilderTest : public GameSceneTest {
 protected:
  TempAssets assets_;
  // The file has to be written before the boot that reads it, and under the same level number. Two
  // frames run before the scene's builder is returned. Callers use the pointer unchecked, so a
  // missing builder would crash the test rather than fail an expectation.
  CreateCube* Build(const std::string& level) {
    assets_.WriteLevel(40, level);
    BootLevel(40, assets_.dir());
    Frames(2);
    return CreateCube::instance();
  }
};

TEST_F(BoardBuilderTest, OneByOne) {
  CreateCube* cc = Build(LevelJson({"r"}, 5, {{"e_red", 1}}));
  ASSERT_EQ(cc->GetAllCubelist().size(), 1u);
  ASSERT_EQ(cc->GetCubeInfolist().size(), 1u);
  ASSERT_EQ(cc->GetMappingTable().size(), 1u);
  Vector3 p = cc->GetAllCubelist()[0]->transform().position();
  // A one-cell board does not sit on the origin: the expected centre is left of zero and above it.
  EXPECT_FLOAT_EQ(p.x, -0.29166666f);
  EXPECT_FLOAT_EQ(p.y, 0.33333334f);
  EXPECT_EQ(p.z, 0);
}

TEST_F(BoardBuilderTest, SevenByNineOrderAndGeometry) {
  // Every cell's colour follows its index, so a record in the wrong cell shows.
  std::vector<std::string> rows;
  const char* cycle = "rgbyrgbyr";
  for (int r = 0; r < 9; ++r) {
    std::string row;
    // The modulo by 9 gives 0 to 8 and the modulo by 4 folds that onto the first four letters.
    // Cell 8 becomes 0, so two reds meet where the cycle restarts: cell 8 and cell 9 are both 'r'.
    // Row 1 starts at cell 7, which gives 3, 'y'.
    for (int c = 0; c < 7; ++c) row += cycle[(r * 7 + c) % 9 % 4];
    rows.push_back(row);
  }
  CreateCube* cc = Build(LevelJson(rows, 20, {{"e_red", 10}}));
  ASSERT_EQ(cc->GetAllCubelist().size(), 63u);
  ASSERT_EQ(cc->GetCubeInfolist().size(), 63u);
  ASSERT_EQ(cc->GetMappingTable().size(), 63u);
  EXPECT_EQ(cc->MaxCol, 7);
  EXPECT_EQ(cc->MaxRow, 9);

  // Entry 0 is the top-left cell, the last one the bottom-right.
  EXPECT_EQ(cc->GetCubeInfolist().front()->Col, 0);
  // Rows count upwards from the bottom while the level lists them from the top, so the first of
  // nine rows is row 8.
  EXPECT_EQ(cc->GetCubeInfolist().front()->Row, 8);
  EXPECT_EQ(cc->GetCubeInfolist().back()->Col, 6);
  EXPECT_EQ(cc->GetCubeInfolist().back()->Row, 0);

  struct Probe { int col, row; float x, y; };
  // Four corners and the middle. Neighbours are 0.7 apart both ways: six columns span 2.15833 +
  // 2.04167 = 4.2 and eight rows span 3 + 2.6 = 5.6.
  const Probe probes[] = {{0, 8, -2.04167f, 3.f}, {6, 8, 2.15833f, 3.f}, {0, 0, -2.04167f, -2.6f},
                          {6, 0, 2.15833f, -2.6f}, {3, 4, 0.05833f, 0.2f}};
  for (const Probe& pr : probes) {
    bool found = false;
    for (auto& [obj, rec] : cc->GetMappingTable())
      if (rec->Col == pr.col && rec->Row == pr.row) {
        found = true;
        Vector3 p = obj->transform().position();
        EXPECT_NEAR(p.x, pr.x, 1e-4) << pr.col << "," << pr.row;
        EXPECT_NEAR(p.y, pr.y, 1e-4) << pr.col << "," << pr.row;
      }
    // Without this, a cell missing from the table would skip its position checks and pass
    // unnoticed.
    EXPECT_TRUE(found) << pr.col << "," << pr.row;
  }
  for (size_t i = 0; i < 63; ++i) {
    const CubeInfo& rec = *cc->GetCubeInfolist()[i];
    GameObject* obj = cc->GetAllCubelist()[i];
    // Compares addresses, not contents: the list and the table must share one record per cell, and
    // index i must mean the same cell in both lists.
    EXPECT_EQ(cc->GetMappingTable().at(obj).get(), &rec);
    const GridData& g = cc->root.gridDataList[size_t(cc->root.IndexOf(rec.Col, rec.Row))];
    EXPECT_EQ(rec.CubeColor, GetCubeColorEnum(g.ballColor)) << i;
    EXPECT_EQ(obj->layer, 8);
    // Searching from position 0 only makes this a "starts with" test, so whatever follows the
    // colour in the name is free.
    EXPECT_EQ(obj->name().rfind(std::string(CubeColorName(rec.CubeColor)), 0), 0u) << obj->name();
    EXPECT_EQ(rec.Scale, Vector3(2, 2, 2));
  }
}

TEST_F(BoardBuilderTest, EveryKindOfCell) {
  // Row 1: plain red, red cross, any-colour, lightning. Row 0: wall, ice red, ice with cross, wall.
  CreateCube* cc = Build(LevelJson({"rR*!", "#~r~R#"}, 10, {{"e_ice", 2}}));
  ASSERT_EQ(cc->GetAllCubelist().size(), 8u) << cc->FailReason();
  // Finds a cell by its coordinates, since the table is keyed by object. The record pointer is
  // borrowed from the table, and an unknown cell gives two nulls.
  auto at = [&](int col, int row) -> std::pair<GameObject*, CubeInfo*> {
    for (auto& [obj, rec] : cc->GetMappingTable())
      if (rec->Col == col && rec->Row == row) return {obj, rec.get()};
    return {nullptr, nullptr};
  };

  auto [plain, plainRec] = at(0, 1);
  EXPECT_EQ(plain->FindChild("e_cross"), nullptr);
  ASSERT_NE(plain->FindChild("_Cube"), nullptr);
  ASSERT_NE(plain->FindChild("Effect"), nullptr);
  EXPECT_FALSE(plain->FindChild("Effect")->activeSelf());

  auto [cross, crossRec] = at(1, 1);
  GameObject* dirs = cross->FindChild("e_cross");
  ASSERT_NE(dirs, nullptr);
  EXPECT_EQ(dirs->transform().localScale(), Vector3(0.25f, 0.25f, 0.25f));
  EXPECT_FLOAT_EQ(dirs->transform().position().z, -1);
  for (GameObject* ch : dirs->children())
    if (auto* ps = ch->GetComponent<engine::ParticleSystem>()) {
      EXPECT_EQ(ps->startColor, Get_crossColor(CubeColor::Red));
    }

  EXPECT_EQ(at(2, 1).first->name().rfind("Any", 0), 0u);
  EXPECT_EQ(at(2, 1).second->CubeColor, CubeColor::none);
  EXPECT_EQ(at(3, 1).first->name().rfind("Linght", 0), 0u);

  // Walls: in build order, at half scale.
  ASSERT_EQ(cc->GetObstructList().size(), 2u);
  EXPECT_EQ(cc->GetObstructList()[0], at(0, 0).first);
  EXPECT_EQ(cc->GetObstructList()[1], at(3, 0).first);
  EXPECT_EQ(at(0, 0).first->transform().localScale(), Vector3(0.5f, 0.5f, 0.5f));

  // Ice belongs to the cell. A cross ball under ice is a plain ball with no direction effect,
  // and its record still says both.
  auto [iced, icedRec] = at(2, 0);
  EXPECT_EQ(iced->FindChild("e_cross"), nullptr);
  EXPECT_EQ(icedRec->ballType, "e_cross");
  EXPECT_EQ(icedRec->gridType, "e_ice");
  EXPECT_EQ(icedRec->CubeColor, CubeColor::Red);
  // Keys are column then row, and both iced cells start at 3. Walls and bare cells have no entry.
  EXPECT_EQ(cc->GetIceInfoList(), (std::map<CellKey, int>{{{1, 0}, 3}, {{2, 0}, 3}}));
  ASSERT_EQ(cc->GetIceObjList().size(), 2u);
  GameObject* overlay = cc->GetIceObjList().at({2, 0});
  ASSERT_NE(overlay, nullptr);
  EXPECT_NEAR(overlay->transform().position().x, iced->transform().position().x, 1e-5);
  EXPECT_FLOAT_EQ(overlay->transform().position().z, -1);
  EXPECT_EQ(cc->Ice, nullptr);
}

TEST_F(BoardBuilderTest, RecordsLeaveAndJoinTheCollections) {
  CreateCube* cc = Build(LevelJson({"rgb"}, 5, {}));
  GameObject* first = cc->GetAllCubelist()[0];
  // Taken before the removal, because afterwards the table no longer has an entry to fetch it
  // from.
  CubeInfoRef rec = cc->GetMappingTable().at(first);
  cc->RemoveCubeFormList(first);
  EXPECT_EQ(cc->GetAllCubelist().size(), 2u);
  EXPECT_EQ(cc->GetCubeInfolist().size(), 2u);
  EXPECT_FALSE(cc->GetMappingTable().contains(first));
  EXPECT_EQ(rec->Col, 0) << "a removed record stays valid for whoever still holds it";
  EXPECT_TRUE(cc->AddCubeFormList(first, rec));
  EXPECT_FALSE(cc->AddCubeFormList(first, rec)) << "a second record for one object is refused";
  // Two left plus one added back. A refused add that still grew a list would show here as four.
  EXPECT_EQ(cc->GetAllCubelist().size(), 3u);
  EXPECT_EQ(cc->GetCubeInfolist().size(), 3u);
}

// Every ball can be reached by the pointer through the point the host reports for its cell,
// and a 9 x 9 board sits inside the band the UI leaves free.
TEST_F(BoardBuilderTest, NineByNineFramedAndHittable) {
  std::vector<std::string> rows(9, "rgbyrgbyr");
  // Puts the wall in the exact centre, column 4 of row 4, leaving 80 of the 81 cells to hit.
  rows[4] = "rgby#rgby";
  CreateCube* cc = Build(LevelJson(rows, 20, {{"e_red", 10}}));
  ASSERT_TRUE(Settle());
  engine::Camera* cam = engine::Camera::main();
  int hits = 0;
  for (auto& [obj, rec] : cc->GetMappingTable()) {
    auto screen = engine::Inspect::cellScreen()(rec->Col, rec->Row);
    ASSERT_TRUE(screen);
    // Ball edges: 0.32 units round the centre, 150 pixels per unit at this camera.
    EXPECT_GT(screen->x - 48, 0);
    EXPECT_LT(screen->x + 48, 1080);
    // The free band runs from 288 to 1440 pixels of the 1920 high screen; 48 is 0.32 times 150.
    EXPECT_GT(screen->y - 48, 1920 * 0.15f);
    EXPECT_LT(screen->y + 48, 1920 * 0.75f);
    engine::RaycastHit hit;
    // The mask selects layer 8 alone, the layer the builder gives its objects.
    bool got = engine::Physics::Raycast(cam->ScreenPointToRay(*screen), hit, 100, 1 << 8);
    if (rec->gridType == "e_obstruct") {
      // The ray may still hit something else; only the wall itself must not be what it finds.
      EXPECT_FALSE(got && hit.gameObject() == obj) << "walls are never hit";
    } else {
      ASSERT_TRUE(got) << rec->Col << "," << rec->Row;
      EXPECT_EQ(hit.gameObject(), obj);
      ++hits;
    }
  }
  // Also catches a table with too few cells, which the loop alone would accept.
  EXPECT_EQ(hits, 80);
}

// A level that cannot be played tells the player and goes back to the main scene; nothing
// the player has stored changes.
TEST_F(BoardBuilderTest, UnplayableLevelsGoBackToTheMainScene) {
  struct Case {
    const char* name;
    std::string text;  // empty: no file at all
    const char* logged;  // part of the error line
  };
  // A valid cell for the cases to reuse, so that what is wrong with each level is the one thing
  // its name says.
  const std::string cell = R"({"ballType":"e_colour","ballColor":"e_red","gridType":"e_common"})";
  const Case cases[] = {
      {"missing file", "", "level 40: no level file"},
      {"not JSON", "{\"name\": \"x\", ", "not valid JSON"},
      {"too few cells",
       R"({"name":"x","step":5,"w":2,"h":2,"gridDataList":[)" + cell + "," + cell + R"(],"levelTargetList":[]})",
       "has 2 cells"},
      {"unknown cell type",
       R"({"name":"x","step":5,"w":2,"h":1,"gridDataList":[)" + cell +
           R"(,{"ballType":"e_colour","ballColor":"e_red","gridType":"e_lava"}],"levelTargetList":[]})",
       "gridDataList[1] (col 1, row 0)"},
      {"plain ball without a colour",
       R"({"name":"x","step":5,"w":1,"h":1,"gridDataList":[{"ballType":"e_colour","ballColor":"None","gridType":"e_common"}],"levelTargetList":[]})",
       "gridDataList[0] (col 0, row 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The asset folder is shared by all cases, so the previous level must go first. Removing a
    // file that is not there is no error.
    std::filesystem::remove(assets_.dir() + "/TextAsset/level40.json");
    if (!c.text.empty()) assets_.WriteLevel(40, c.text);
    std::vector<std::string> errors;
    // Installed before the boot, since the error is logged while the level loads. The sink writes
    // to a vector local to this pass, so it must be taken out again before the pass ends.
    engine::Log::SetSink([&](engine::LogLevel l, const std::string& m) {
      if (l == engine::LogLevel::Error) errors.push_back(m);
    });
    Boot({{"Level", "40"}, {"StarCount", "17"}, {"MoneyCount", "250"}}, assets_.dir());
    // Asked before any frame runs, because the frames that follow switch to the main scene.
    EXPECT_TRUE(CreateCube::instance()->Failed());
    Frames(2);
    engine::Log::SetSink(nullptr);
    EXPECT_EQ(engine::World::Get().activeScene(), 0);
    EXPECT_FALSE(engine::Inspect::stateJson()) << "the game scene's hooks leave with it";
    EXPECT_FALSE(engine::Inspect::settled());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Level", 0), 40);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("StarCount", 0), 17);
    EXPECT_EQ(engine::PlayerPrefs::GetDouble("MoneyCount", 0), 250);
    bool named = false;
    // Other errors may be logged too; one line containing the expected text is enough.
    for (const std::string& e : errors) named = named || e.find(c.logged) != std::string::npos;
    EXPECT_TRUE(named) << (errors.empty() ? "no error logged" : errors.front());
    GameObject* toast = GameObject::Find("LevelErrorToast");
    ASSERT_NE(toast, nullptr);
    auto* text = toast->GetComponentInChildren<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, flow::kLevelErrorText);
    // Runs slightly past the toast's lifetime. The next case then starts without an old toast that
    // Find could mistake for its own.
    Run(flow::kLevelErrorToastSeconds + 0.2f);
    EXPECT_EQ(GameObject::Find("LevelErrorToast"), nullptr);
  }
}

}  // namespace
