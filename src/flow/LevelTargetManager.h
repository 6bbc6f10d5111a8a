#pragma once
// The referee of one level: shows the targets and the move limit, counts cleared balls and
// moves, awards stars, decides win and loss and switches the board's input on and off.
#include <array>
#include <map>
#include <string>

#include "board/BoardReport.h"
#include "board/Root.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "toolutil/Singleton.h"

namespace engine { class Text; }

// The board reports to it through BoardReport; it registers itself as the board's referee while
// it lives.
class LevelTargetManager : public SceneSingleton<LevelTargetManager>, public BoardReport {
 public:
  std::map<std::string, engine::GameObject*> BallTargetUITextDic;  // tile per target type
  // Per target type: [0] cleared, [1] required, [2] done flag.
  std::map<std::string, std::array<int, 3>> BallTargetNumber;
  int BallTargeCount = 0;  // targets not yet done; 100 once won
  engine::GameObject* StarTarget = nullptr;
  engine::GameObject* Border = nullptr;
  engine::Text* stepText = nullptr;
  int step = 0;
  engine::GameObject* Tips = nullptr;  // banner of the opening show, set in the scene
  bool IsWinGame = false;
  int AllstarCount = 0;
  float baseSum = 0.028f;
  engine::Sequence sequence1;
  float width = 0, height = 0;
  bool b = false;

  void Awake() override;
  void OnDestroy() override;

  // The singleton's own Init() stays callable beside the board's.
  using SceneSingleton<LevelTargetManager>::Init;
  void Init(const Root& root) override;
  void Preview(const Root& root) override;
  void UpdateTargetCount(const std::string& type) override;
  // True when the type's target is met, or the level has no such target (target = 0 then).
  // target is the cleared count so far.
  bool CheckTargetIsComplete(const std::string& type, int& target) override;
  // Stars for a chain of Count balls whose last ball was at world position Pos.
  void AddStar(int Count, engine::Vector3 Pos) override;
  void UpdateBorder(engine::Color color, int Count) override;
  void UpdateStepCount() override;
  void CheckIsLoss() override;
  bool PlayGoesOn() const override;
  void LevelCannotStart() override;
  void Addstep(int i);
  void GameStart(bool b);
  void PauseAnim();

  void CheckIsWin();
  engine::Routine CreateStepToStar();
  engine::Routine CreateStarAnim(engine::Vector3 Pos2, int starCount, float speed, bool IsPlayShake);
  engine::Routine CreateVictStarAnim(engine::Vector3 position, int starCount);
  void UpdateStarCount(engine::GameObject* star);
  void BallTargetUI_Anim();
  engine::Routine PlayBallTargetUI_Anim2();

  // The opening show has run to its end (input was handed to the board).
  bool OpeningShowDone() const { return openingDone_; }
  // The end of the level has been reached: the victory or the lose panel is showing.
  bool LevelEnded() const;
  // What GameStart was last set to, for whoever cannot reach the board controller.
  bool GameStartValue() const { return gameStart_; }

  // The level this scene played and won (0 until the win). The win is stored the moment it is
  // decided, not when the victory panel opens seconds later, so quitting in between keeps it.
  int WonLevel() const { return wonLevel_; }
  // Stars this level has earned so far: every star awarded, whether or not it has landed in
  // the counter yet; after the win this includes one per move left.
  int EarnedStars() const { return earnedStars_; }

 private:
  // A flying star from the pool, its rectangle centred on a screen point.
  engine::GameObject* TakeStar(engine::Vector3 screenPos);
  // The anchored position of a star that sits on the counter's icon.
  engine::Vector2 StarHome(engine::GameObject* star) const;

  // Stores the won level's outcome: the next level to play, the earned stars in the lasting
  // total and, under "TempStarCount", the stars of this level.
  void StoreWin();
  // Stars awarded after the win (the winning chain's own) reach the stored total at once.
  void StoreLateStars(int stars);

  bool openingDone_ = false;
  bool gameStart_ = false;
  int wonLevel_ = 0;
  int earnedStars_ = 0;
};
