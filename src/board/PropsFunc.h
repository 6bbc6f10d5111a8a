#pragma once
// The four boosters on the board, once the booster buttons have armed one and the player has
// touched a board object: the single ball, the bomb (the touched cell and its eight
// neighbours), the rocket (the touched cell's row and column) and the swap (a reshuffle).
// Which cells each one takes is the board rules' answer (BoardRules); this class only puts
// those objects into the controller's chain list, plays the show and hands the list to the
// resolution, which spends no move for them. The swap moves balls and resolves nothing.
#include <functional>
#include <vector>

#include "board/BoardRules.h"
#include "board/CreateCube.h"
#include "board/GameModel.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "toolutil/Singleton.h"

class PropsFunc : public SceneSingleton<PropsFunc> {
 public:
  // The builder's mapping table, the controller's chain list and the builder's list of every
  // board object: the very collections of the board, never copies. Bound at each use rather
  // than on waking, since this may wake before the builder exists.
  CubeMappingTable* map = nullptr;
  std::vector<engine::GameObject*>* _Cubelist = nullptr;
  std::vector<engine::GameObject*>* _AllCubelist = nullptr;
  // The blinking of the cells about to be cleared.
  std::vector<engine::Sequence> FadeAimlist;

  void SingleDestory(engine::GameObject* obj);
  void AroundDestory(engine::GameObject* obj);
  void SameRowColDestory(engine::GameObject* obj);
  void SwapAll_Cube();
  void PlayFadeAim();
  void BombAnimation(engine::GameObject* obj, std::function<void()> CallBack);
  void WaitTodoSometime(float delayTimes, std::function<void()> CallBack);

  // Told when a counted booster has been applied (bomb, rocket, swap): the booster buttons
  // hide their tips, put the board back to Normal and charge one. The board knows nothing of
  // the buttons, so they set this while they live; unset, the mode is put back here.
  static std::function<void(GameModel)>& BoosterUsed();

  // Seconds from a bomb's touch to the start of its resolution, and from a rocket's.
  static constexpr float kBombShowSeconds = 2.2f;
  static constexpr float kRocketDelaySeconds = 0.4f;

 private:
  void Bind();
  // Puts what the rule `cellsOf` says a booster on `t` takes into the chain list (and cells_).
  void Aim(engine::GameObject* t, void (*cellsOf)(const rules::Board&, int, std::vector<int>&));
  // Appends the objects of `cells` (rules' indices) to the chain list, each once.
  void TakeCells(const std::vector<int>& cells);
  void StopFadeAim();
  static void Used(GameModel kind);
  engine::Routine WaitForToDo(float delayTimes, std::function<void()> CallBack);
  std::vector<int> cells_;
};
