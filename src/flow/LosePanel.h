#pragma once
// The panel of a level whose moves are gone. The first time in a level it offers 3 more moves
// for 100 coins or a rewarded video, beside a copy of the target tiles as they stood; the next
// time it opens on its final page, where retrying or leaving costs a heart.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"

class LosePanel : public engine::Component {
 public:
  static constexpr int kContinuePrice = 100;
  static constexpr int kContinueMoves = 3;

  engine::Button* continue_btn = nullptr;      // for coins
  engine::Button* AD_btns = nullptr;           // for a rewarded video
  engine::Button* again = nullptr;             // retry
  engine::Button* continueExit_btn = nullptr;  // leave, from the offer
  engine::Button* LoseExit_btn = nullptr;      // leave, from the final page
  engine::GameObject* BallTargetUIParent = nullptr;
  bool OpenLose = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void ContinueFun();
  void ADFun();
  void AddStep();
  void AgainFun();
  void ExitFunc();

  // True while the offer page is up and no continue has been taken from it.
  bool OfferOpen() const { return offerOpen_; }

 private:
  engine::GameObject* Page(const char* name) const;
  void CopyTargets();
  engine::Routine SafePointAfterOpening();
  void TakeSafePoint();

  // Set when a continue is granted: a second tap during the closing animation, or an ad's
  // late answer, must neither take the coins twice nor grant the moves twice.
  bool offerOpen_ = false;
  bool safePointDue_ = false;
};
