#pragma once
// The board builder: loads the level, fixes the geometry, builds every cell from the effect
// pool and then keeps the board's shared collections for the life of the game scene. The
// controller, the generator and the boosters read and change those collections through the
// accessors below; they are the one board model of the level.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/CubeColor.h"
#include "board/CubeInfo.h"
#include "board/OrderedMap.h"
#include "board/Root.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "toolutil/Singleton.h"

namespace engine { class Text; }

// A cell by (Col, Row). Ice belongs to a cell, not to a ball.
using CellKey = std::pair<int, int>;
// Records are shared: the table and the list hold the same record, and a caller that keeps a
// record after its object was removed still holds a valid one.
using CubeInfoRef = std::shared_ptr<CubeInfo>;
using CubeMappingTable = OrderedMap<engine::GameObject*, CubeInfoRef>;

class CreateCube : public SceneSingleton<CreateCube> {
 public:
  Root root;
  float MaxLeft = 0;       // world x of column 0
  float MaxTop = 0;        // world y of the top row
  float _interval = 0.7f;  // distance between neighbouring cells
  int MaxCol = 0;
  int MaxRow = 0;
  std::vector<engine::GameObject*> CubeList;  // balls and walls, in creation order
  std::vector<CubeInfoRef> CubeInfolist;      // records, in creation order
  CubeMappingTable MappingTable;              // object -> its record
  engine::GameObject* NovicePanel = nullptr;  // tutorial panel, set in the scene
  engine::Text* LevelText = nullptr;          // level caption, set in the scene
  std::vector<engine::GameObject*> ObstructList;  // walls, top row first, left to right
  std::map<CellKey, int> IceInfoList;             // remaining hits per ice cell
  std::map<CellKey, engine::GameObject*> IceObjList;  // ice overlay per ice cell
  engine::GameObject* Ice = nullptr;  // overlay made by the last SelectCubeClass, until filed

  // The level number whose file was actually read (differs from the stored one above 120);
  // 0 until a level has loaded.
  int LoadedLevel = 0;
  // True when the level could not be loaded or built; the scene is on its way back to the
  // main scene and nothing here may be used for play.
  bool Failed() const { return failed_; }
  const std::string& FailReason() const { return failReason_; }

  void Awake() override;
  void Start() override;

  // Asked on levels 8, 15 and 25: shows the booster introduction and answers true when it did
  // (its close control then calls StartGame). Set by the booster buttons while they live;
  // unset, the level starts at once.
  static std::function<bool()>& BoosterIntroduction();

  void SetBaseInfo();
  void InitLevelTarget();
  void StartGame();
  void InnitMap();
  // The object(s) of one cell at world (Pos.x, Pos.y); null when the cell's types make none.
  engine::GameObject* SelectCubeClass(const GridData& gridData, engine::Vector2 Pos);
  CubeInfoRef _SetCubeInfo(int Row, int Col, const GridData& gridData, engine::GameObject* obj);

  CubeMappingTable& GetMappingTable() { return MappingTable; }
  std::vector<CubeInfoRef>& GetCubeInfolist() { return CubeInfolist; }
  std::vector<engine::GameObject*>& GetAllCubelist() { return CubeList; }
  std::vector<engine::GameObject*>& GetObstructList() { return ObstructList; }
  std::map<CellKey, int>& GetIceInfoList() { return IceInfoList; }
  std::map<CellKey, engine::GameObject*>& GetIceObjList() { return IceObjList; }

  void RemoveCubeFormList(engine::GameObject* obj);
  // Refused (false, a warning logged) when the object already has a record.
  bool AddCubeFormList(engine::GameObject* obj, CubeInfoRef info);

  static CubeColor GetCubeColorEnum(const std::string& type) { return ::GetCubeColorEnum(type); }
  static std::string GetCubeColorToString(CubeColor c) { return ::GetCubeColorToString(c); }
  static engine::Color Get_crossColor(CubeColor c);

  // Debugging aid: writes the cell into the object's child text "Text".
  void ShowInfo(int i, int j, engine::GameObject* obj);

  // World centre of a cell.
  engine::Vector3 CellPosition(int Col, int Row) const;

 private:
  // Logs which level and which cell, tells the player and goes back to the main scene;
  // stored progress is left as it is.
  void FailLevel(const std::string& reason);
  bool failed_ = false;
  bool started_ = false;
  std::string failReason_;
};

// Spins a decorative object about its own axis, a fixed angle per frame.
class CubeRotate : public engine::Component {
 public:
  float delaytimes = 0;
  engine::Vector3 Rotate{0, 0, 1};
  float speed = 1;  // degrees per frame
  float times = 0;

  void OnEnable() override;
  void Update() override;
};
