/*
 * Turns a loaded level into the board's objects and records, then maintains the collections that
 * tie them together. Awake loads the level, sets the geometry and either starts the level or
 * leaves that to a tutorial or booster introduction; Start then builds the cells from the top row
 * down. SelectCubeClass makes a cell's objects and _SetCubeInfo its record, in that order, because
 * an ice overlay passes between them in the Ice member. A failed load or build goes through
 * FailLevel, which returns to the main scene. CubeRotate stands apart and only turns its own
 * object.
 */
#include "board/CreateCube.h"

#include <algorithm>
#include <cmath>

#include "board/AssetConfig.h"
#include "board/BoardReport.h"
#include "board/CellVocabulary.h"
#include "board/CubeColorTable.h"
#include "board/EffectPool.h"
#include "board/Level.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/World.h"
#include "platform/ui/Graphic.h"
#include "toolutil/LanguageMgr.h"
#include "toolutil/LocalData.h"

using namespace engine;

namespace {
// InitLevelTarget consults these two lists only for levels 0 to 30, so a higher number added here
// has no effect until that range is widened too.
constexpr int kTutorialLevels[] = {1, 6, 10, 17, 22, 30};
constexpr int kBoosterIntroLevels[] = {8, 15, 25};

template <size_t N>
bool In(const int (&set)[N], int v) {
  return std::find(std::begin(set), std::end(set), v) != std::end(set);
}

// The index counts from the top-left cell while rows count from the bottom: on a board of 9 rows,
// cell 0 is col 0, row 8.
std::string CellName(int index, int col, int row) {
  return "cell " + std::to_string(index) + " (col " + std::to_string(col) + ", row " +
         std::to_string(row) + ")";
}
}  // namespace

// The hook is a function-local static that outlives the scene, returned by reference so callers
// can set or clear it. Whoever sets it must clear it before anything it captures goes away.
std::function<bool()>& CreateCube::BoosterIntroduction() {
  static std::function<bool()> hook;
  return hook;
}

// Registered only by the accessor's search: waking is where the level is loaded.
void CreateCube::Awake() { SetBaseInfo(); }

// Without this check a failed load would go on to build cells from a root that was never filled.
void CreateCube::Start() {
  if (failed_) return;
  InnitMap();
}

void CreateCube::SetBaseInfo() {
  LevelLoadResult res = Level::TryLoadLevel();
  LoadedLevel = res.levelFile;
  if (!res) {
    FailLevel(res.error);
    return;
  }
  root = std::move(*res.root);
  _interval = 0.7f;
  MaxCol = root.w;
  MaxRow = root.h;
  // With 6 columns this gives -1.75, so the columns run from -1.75 to 1.75; with 9 rows MaxTop is
  // 3.
  MaxLeft = static_cast<float>(root.w) * -0.29166666f;
  MaxTop = static_cast<float>(root.h) * 0.33333334f;
  InitLevelTarget();
}

void CreateCube::InitLevelTarget() {
  int L = PlayerPrefs::GetInt(LocalData::Level, 0);
  if (LevelText) LevelText->text = LanguageMgr::Instance()->GetValueToKey("Level *", std::to_string(L));
  // Level 9 is previewed and starts at once; level 8 waits if the hook answers true; level 31
  // skips the preview and starts.
  if (L >= 0 && L <= 30) {
    BoardReport::Get().Preview(root);
    if (In(kTutorialLevels, L)) {
      if (NovicePanel) {
        NovicePanel->SetActive(true);
        return;
      }
      Log::Warning("CreateCube: no tutorial panel in the scene; level " + std::to_string(L) +
                   " starts at once");
    } else if (In(kBoosterIntroLevels, L)) {
      auto& intro = BoosterIntroduction();
      if (intro && intro()) return;
    }
  }
  StartGame();
}

void CreateCube::StartGame() {
  // Several controls may lead here (the tutorial's close, an introduction's close); the level
  // is handed over once, or its tiles and moves would be set up twice.
  if (failed_ || started_) return;
  started_ = true;
  if (NovicePanel) NovicePanel->SetActive(false);
  BoardReport::Get().Init(root);
}

// Row 0 is the bottom row. With 9 rows and MaxTop 3, row 8 lies at y 3 and row 0 at 3 - 0.7 * 8 =
// -2.6.
Vector3 CreateCube::CellPosition(int Col, int Row) const {
  return {MaxLeft + _interval * static_cast<float>(Col),
          MaxTop - _interval * static_cast<float>(MaxRow - 1 - Row), 0};
}

void CreateCube::InnitMap() {
  AssetConfig* cfg = AssetConfig::instance();
  if (!cfg->Ready()) {
    FailLevel("level " + std::to_string(LoadedLevel) + ": the board's assets are not ready (" +
              cfg->InitError() + ")");
    return;
  }
  // Built by stepping 0.7 from the top-left cell, as the level's geometry is defined.
  float y = MaxTop + 0.7f;
  // Runs through gridDataList in file order, top row first. On a board 6 wide and 9 high, row 7,
  // col 2 is entry 8.
  int i = 0;
  for (int Row = MaxRow - 1; Row >= 0; --Row) {
    y -= 0.7f;
    float x = MaxLeft;
    for (int Col = 0; Col < MaxCol; ++Col) {
      const GridData& data = root.gridDataList[static_cast<size_t>(i)];
      GameObject* obj = SelectCubeClass(data, {x, y});
      if (!obj) {
        // An empty answer means the cell's types are acceptable, so the fallback text blames the
        // template.
        std::string why = CellBuildProblem(data);
        FailLevel("level " + std::to_string(LoadedLevel) + ": " + CellName(i, Col, Row) + ": " +
                  (why.empty() ? "the board has no template for it" : why));
        return;
      }
      obj->layer = 8;
      CubeList.push_back(obj);
      CubeInfoRef rec = _SetCubeInfo(Row, Col, data, obj);
      MappingTable[obj] = rec;
      x += 0.7f;
      ++i;
    }
  }
}

GameObject* CreateCube::SelectCubeClass(const GridData& gridData, Vector2 Pos) {
  AssetConfig* cfg = AssetConfig::instance();
  EffectPool* pool = EffectPool::instance();
  CubeColor c = GetCubeColorEnum(gridData.ballColor);
  Vector3 P{Pos.x, Pos.y, 0};

  // The colour's name is the pool key. A missing template yields null, which InnitMap turns into a
  // failed level.
  auto makeBall = [&](CubeColor kind) -> GameObject* {
    auto it = cfg->CubePrefabDic.find(kind);
    if (it == cfg->CubePrefabDic.end() || !it->second) return nullptr;
    return pool->CreateObject(std::string(CubeColorName(kind)), it->second, P, cfg->CubeParent);
  };

  if (gridData.gridType == CellVocabulary::Common) {
    if (gridData.ballType == CellVocabulary::Colour) return makeBall(c);
    if (gridData.ballType == CellVocabulary::Cross) {
      GameObject* ball = makeBall(c);
      if (!ball) return nullptr;
      Vector3 bp = ball->transform().position();
      // The overlay hangs under the ball so that it moves with it. If it cannot be made, the ball
      // is still returned.
      GameObject* dirs = pool->CreateObject("e_cross", cfg->Dirs, {bp.x, bp.y, -1}, ball);
      if (dirs) {
        dirs->transform().SetLocalScale({0.25f, 0.25f, 0.25f});
        dirs->SetName("e_cross");
        Color tint = Get_crossColor(c);
        for (GameObject* child : dirs->children())
          if (auto* ps = child->GetComponent<ParticleSystem>()) ps->startColor = tint;
      }
      return ball;
    }
    if (gridData.ballType == CellVocabulary::Thunder) return makeBall(CubeColor::Linght);
    if (gridData.ballType == CellVocabulary::Change) return makeBall(CubeColor::Any);
    return nullptr;
  }
  if (gridData.gridType == CellVocabulary::Ice) {
    GameObject* ball = makeBall(c);
    if (!ball) return nullptr;
    Vector3 bp = ball->transform().position();
    // Made without a parent, since the ice stays with the cell when the ball moves. _SetCubeInfo
    // must file it before the next ice cell overwrites the member.
    Ice = pool->CreateObject("e_ice", cfg->Ice, {bp.x, bp.y, -1}, nullptr);
    return ball;
  }
  if (gridData.gridType == CellVocabulary::Obstruct) {
    GameObject* wall = pool->CreateObject("e_obstruct", cfg->Wall, P, cfg->CubeParent);
    if (!wall) return nullptr;
    wall->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    ObstructList.push_back(wall);
    return wall;
  }
  return nullptr;
}

CubeInfoRef CreateCube::_SetCubeInfo(int Row, int Col, const GridData& gridData, GameObject* obj) {
  auto rec = std::make_shared<CubeInfo>();
  rec->Row = Row;
  rec->Col = Col;
  rec->CubeColor = GetCubeColorEnum(gridData.ballColor);
  rec->ballType = gridData.ballType;
  rec->gridType = gridData.gridType;
  // Captures the size set during creation, such as 0.5 for a wall, so the object must be fully
  // scaled before this call.
  rec->Scale = obj ? obj->transform().localScale() : Vector3::one();
  rec->DownCount = 0;
  CubeInfolist.push_back(rec);
  if (gridData.gridType == CellVocabulary::Ice) {
    // The key is column first, the reverse of this method's parameter order.
    IceInfoList[{Col, Row}] = 3;
    IceObjList[{Col, Row}] = Ice;
    Ice = nullptr;
  }
  return rec;
}

// Drops the object from the table and both lists but does not destroy it; ObstructList and the ice
// maps are left untouched. An unknown object is ignored.
void CreateCube::RemoveCubeFormList(GameObject* obj) {
  auto it = MappingTable.find(obj);
  if (it != MappingTable.end()) {
    CubeInfoRef rec = it->second;
    auto r = std::find(CubeInfolist.begin(), CubeInfolist.end(), rec);
    if (r != CubeInfolist.end()) CubeInfolist.erase(r);
    MappingTable.erase(it);
  }
  auto o = std::find(CubeList.begin(), CubeList.end(), obj);
  if (o != CubeList.end()) CubeList.erase(o);
}

bool CreateCube::AddCubeFormList(GameObject* obj, CubeInfoRef info) {
  if (!obj || MappingTable.contains(obj)) {
    Log::Warning("CreateCube.AddCubeFormList: the object already has a record; refused");
    return false;
  }
  // The table takes its copy first, because the move on the next line empties info.
  MappingTable.emplace(obj, info);
  CubeInfolist.push_back(std::move(info));
  CubeList.push_back(obj);
  return true;
}

// The leading :: reaches the free function; without it the method would call itself.
Color CreateCube::Get_crossColor(CubeColor c) { return ::Get_crossColor(c); }

void CreateCube::ShowInfo(int i, int j, GameObject* obj) {
  if (!obj) return;
  if (GameObject* t = obj->FindChild("Text"))
    if (auto* text = t->GetComponent<Text>())
      text->text = "Col:" + std::to_string(j) + "\n" + "Row:" + std::to_string(i);
}

void CreateCube::FailLevel(const std::string& reason) {
  // Only the first failure counts, so its reason is kept and the scene change is requested once.
  if (failed_) return;
  failed_ = true;
  failReason_ = reason;
  Log::Error("Game scene: " + reason + "; the level cannot be played, back to the main scene");
  BoardReport::Get().LevelCannotStart();
  World::Get().LoadScene(0);
}

// ---- CubeRotate ----

void CubeRotate::OnEnable() {
  delaytimes = Random::Range(0.f, 1.f);
  times = 0;
}

void CubeRotate::Update() {
  Vector3 axis = Rotate.Normalized();
  if (axis.SqrLength() == 0) return;
  // A quaternion holds half the turn: a speed of 90 about z gives 45 degrees, so z and w are both
  // about 0.707. Normalising the result keeps rounding errors from building up over many frames.
  float half = speed * kDeg2Rad * 0.5f;
  float s = std::sin(half);
  Quaternion step{axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
  // Own space: the step is applied after the current rotation.
  transform().SetLocalRotation((transform().localRotation() * step).Normalized());
}
