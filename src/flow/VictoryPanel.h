#pragma once
// The panel at the end of a won level. The referee has already stored the win (the next level
// and the level's stars in the lasting total) and reported the level's end when it decided
// it; this panel shows what is stored: the level just won, and the total counted up from
// before this level's stars to what the store holds. It offers to add the level's stars a
// second time for a rewarded video.
//
// Shown once per won level; its opening steps run each time its object is shown.
#include <functional>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

class VictoryPanel : public engine::Component {
 public:
  static constexpr float kSlideFrom = 1600.f;  // canvas units above and below the screen
  static constexpr float kCountSeconds = 1.f;  // a count-up lasts this long whatever the stars
  static constexpr float kCountTail = 0.5f;
  static constexpr float kExitDelay = 3.f;

  engine::Text* LevelText = nullptr;
  engine::Text* starCount = nullptr;
  engine::GameObject* Top = nullptr;
  engine::GameObject* Bottom = nullptr;  // has a child "Exit"
  engine::Button* DoubleStarBtn = nullptr;
  engine::Button* NextLevelBtn = nullptr;
  engine::GameObject* EvaluationPanel = nullptr;

  void Awake() override;
  void OnEnable() override;

  // The title and total the panel opens with if the level being played is won, set while it
  // is hidden: the scene's preparation then lays them out, where texts set only on opening
  // would be made in the opening frame. What OnEnable sets replaces them.
  void ShowAhead();

  void PlayStartAnim();
  // Counts this level's stars up on the total shown, then waits kCountTail and runs action.
  // Stores nothing: the stars were stored by the win (or by the doubling) before it starts.
  void PlayStarCountAnim(std::function<void()> action = nullptr);
  void DoubleStarBtnFunc();
  void QuitGame();

  // The level the panel shows as won, and the total it shows now.
  int ShownLevel() const { return level_; }
  int ShownTotal() const { return shownTotal_; }
  // True once the level's stars have been added a second time.
  bool Doubled() const { return doubled_; }

 private:
  void ShowLevelAndTotal(int level, int total);
  engine::Routine CountUp(int add, std::function<void()> action);
  // Adds the level's stars to the stored total again and counts them up, then leaves.
  void GrantDouble();

  bool homeKnown_ = false;
  engine::Vector2 topHome_, bottomHome_;
  int level_ = 0;
  int shownTotal_ = 0;
  bool doubled_ = false;
  engine::RoutineHandle counting_;
};
