#pragma once
// The board controller of the game scene. It follows the pointer and builds the chain under
// the colour and adjacency rules (GameControlInput.cpp), clears a released chain, a booster's
// cells or a lightning row (GameControlResolve.cpp), and lets the balls fall, refills the board
// and looks for lightning pairs (GameControlFall.cpp). The board's collections belong to the
// builder (CreateCube); the controller works on them by reference. What links, what clears and
// where balls land is decided by the board's rules (BoardRules); the controller reads the board
// into their value, asks them, and keeps the timing, the objects and the effects.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/CreateCube.h"
#include "board/CubeInfo.h"
#include "board/GameModel.h"
#include "board/OrderedMap.h"
#include "board/Root.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Renderer.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "toolutil/Singleton.h"

class GameControl : public SceneSingleton<GameControl> {
 public:
  // The chain in link order; during a resolution everything being cleared (boosters and the
  // lightning strike fill it too).
  std::vector<engine::GameObject*> _Cubelist;
  // The builder's mapping table itself, bound when the controller first runs. Until then it
  // points at an empty table of the controller's own, so nothing ever reads a null map.
  CubeMappingTable* Map = &ownMap_;
  // Input is accepted; false from a release until the board has settled.
  bool IsClick = true;
  // The level is running; switched by the level flow.
  bool GameStart = false;
  // The object the pointer reached last.
  engine::GameObject* CurrClickCube = nullptr;
  // Input mode; armed by the booster buttons, put back to Normal by the booster effects.
  ::GameModel GameModel = ::GameModel::Normal;
  // Chain line segments; segment k joins chain balls k and k + 1.
  std::vector<engine::GameObject*> Linelist;
  // The backdrop behind each linked ball.
  OrderedMap<engine::GameObject*, engine::GameObject*> BlackBGlist;
  // The pulse of each linked ball.
  OrderedMap<engine::GameObject*, engine::Sequence> Sequenceslist;
  // For each linked cross ball, the markers on the cells it will clear.
  OrderedMap<engine::GameObject*, std::vector<engine::GameObject*>> NovaPos;
  // For each linked cross ball, its row and column (walls excepted) minus what was already in
  // the chain when it was linked: what the resolution adds.
  OrderedMap<engine::GameObject*, std::vector<engine::GameObject*>> CrossCubeList;
  // The dimmed ball renderers, each once.
  std::vector<engine::MeshRenderer*> MeshRenderers;
  // Step of the chain collapse; 0.15 between resolutions.
  float ConnectTime = 0.15f;
  // True once the pointer reached a ball in Normal mode, false after a row-and-column or
  // around booster; picks the clearing animation.
  bool Movetype = false;
  // Refills of cells under walls, run after the column refill.
  std::vector<std::function<void()>> actionlist;
  // Balls burst in the current resolution; every second one is heard.
  int cycle = 0;
  // Fall time per row.
  float fillTimes = 0.1f;
  // The new balls of the current refill.
  std::vector<GridData> gridDatas;
  // Column of the first lightning ball on the board; -1 for none.
  int LigttingCol = -1;
  // Cleared objects waiting to leave the builder's collections.
  std::vector<engine::GameObject*> ClearList;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- input: linking a chain ----
  bool CheckConnect(engine::GameObject* obj);
  // The two cells are neighbours (diagonals included), not the same cell.
  static bool ChectAdjacent(const CubeInfo& PreCubeInfo, const CubeInfo& CubeInfo);
  void Add_CubeToList(engine::GameObject* obj);
  void ChangeOtherCubeColor(engine::GameObject* obj);
  void ResetColor();
  void DrawLine(engine::GameObject* obj, engine::GameObject* PreCube);
  // Display colour of a ball: its skin colour, or the any-colour orange for colourless ones.
  engine::Color GetColor(engine::GameObject* obj);
  void CheckIs_Cross(engine::GameObject* obj);
  void ClearNova(engine::GameObject* CancelCube);
  void Reset_Cube(engine::GameObject* obj);
  // The pointer has left the play area while a chain is being dragged.
  bool CheckMousePosition();
  void Compound_Cube();

  // ---- resolution ----
  // Clears what a booster put into the chain list.
  void DestoryNextstepOperate(bool IsDelayDestory);
  engine::Routine ConnectAnim(bool IsdelayDestory);
  void AddCrossTo_Cubelist();
  void PlayExplodeEffect(engine::GameObject* obj);
  void InstanceFragments(engine::GameObject* obj);
  void CheckIs_IcePos(const CubeInfo& info);
  void UpdateBallTargetUI(const CubeInfo& info);

  // ---- gravity, refill and lightning ----
  // Marks what falls above a cleared object; `action` is set to the refill of its cell when a
  // wall holds the column above it (left empty when the column is refilled from the top).
  void FindTop_Cube(engine::GameObject* obj, std::vector<engine::GameObject*>& FallList,
                    std::vector<int>& fillCount, std::function<void()>& action);
  void _CubeFallDown(std::vector<engine::GameObject*>& FallList, std::vector<int>& fillCount);
  void Clearlist(std::vector<engine::GameObject*>& FallList);
  engine::Routine FillIn(std::vector<int> fillCount, float delayTime);
  void _InstancesCube(float x, float y, int Col, int Row);
  CubeInfoRef GetCubeInfo(int Col, int Row, const GridData& gridData);
  int GetLigttingCol();
  engine::Routine CheckLighttingCube();

  // The record of a board object, or null for anything the board does not hold.
  CubeInfo* RecordOf(engine::GameObject* obj) const;
  // True when some chain of three could be linked on the board as it stands.
  bool HasAnyChain();
  // Mends a board that has moves left but no chain: shuffles the free balls until one exists,
  // and when no shuffle can make one, gives three neighbouring free balls one colour.
  engine::Routine ShuffleWhenStuck();
  // Boards mended so far in this level, for whoever replays a level and must know when the
  // board moved by itself.
  int RescueCount() const { return rescues_; }
  // Lightning strikes so far in this level.
  int StrikeCount() const { return strikes_; }

  // The board as it stands, in the rules' terms, and the object standing in each cell. The
  // buffers are the controller's own and are overwritten by the next read.
  const rules::Board& ReadBoard();
  engine::GameObject* ObjectAt(int cell) const { return objAt_[size_t(cell)]; }
  // The rules' cell index of a board object, or -1 for anything the board does not hold.
  int CellIndexOf(engine::GameObject* obj) const;

  // The pointer in the 1080 x 1920 reference canvas: the play area's bounds are set there, so
  // every window size and aspect plays as that one does (letterbox bars included).
  static engine::Vector2 ToReferenceCanvas(engine::Vector2 screen);

 private:
  // Binds Map to the builder's table the first time a board operation needs it.
  void BindBoard();
  bool InChain(const engine::GameObject* obj) const;
  // Hands a touched object to the armed booster.
  void TouchInBoosterMode(engine::GameObject* t);
  // A ball made from `g` standing at (Col, Row), filed with the builder; grows in when `grow`.
  engine::GameObject* MakeBall(const GridData& g, int Col, int Row, engine::Vector3 pos, bool grow);
  // Swaps the ball of a free cell for a plain one of `colour`, same cell.
  void Recolour(engine::GameObject* obj, CubeColor colour);
  engine::Routine RescueAtStart();
  // Hides a pooled object (gives it back to the pool) when it is still there.
  static void Hide(engine::GameObject* obj);
  static void PlayEffect(const std::string& clip);
  static void PlayLightHaptic();
  static void PlaySelectionHaptic();

  CubeMappingTable ownMap_;
  // Set by a collapse step's completion, read by later steps of the same resolution.
  bool IsPlayShake = false;
  // Set by CheckLighttingCube when it started a strike; read by the refill that ran it.
  bool struck_ = false;
  // The level's first board has been checked for a chain.
  bool startChecked_ = false;
  int rescues_ = 0;
  int strikes_ = 0;
  // What the balls are dimmed for since the last ResetColor: a colour, kDimForAny, or -1.
  // The board holds still during a drag, so the next ball of the same kind would dim the
  // same balls again.
  static constexpr int kDimForAny = 1000;
  int dimmedFor_ = -1;

  // What the last ReadBoard saw.
  rules::Board board_;
  std::array<engine::GameObject*, rules::kMaxCells> objAt_{};
  // The resolution's fall, planned once its cleared list is complete: the objects in the
  // order of the plan's cleared list, and the cells they stood in.
  rules::FallPlan plan_;
  std::vector<engine::GameObject*> planned_;
  std::vector<int> plannedCells_;
  std::vector<int> scratch_;
  rules::Strike strike_;
};
