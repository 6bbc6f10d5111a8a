#pragma once
// Toasts and the loading indicator. A toast is a copy of the template "TipsUI" (an inactive
// image with a text among its children) that rises 100 units, fades in and out, and is gone
// 2 seconds after it was opened; any number can be on screen at once. "LoadUI" is the
// loading indicator, whose child "loading" spins while it shows.
//
// Callers pass English text; OpenTipsView shows it in the player's language.
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/Graphic.h"
#include "toolutil/Singleton.h"

class TipsView : public Singleton<TipsView> {
 public:
  static constexpr float kToastSeconds = 2.f;
  static constexpr float kSpinDegreesPerSecond = 100.f;

  void OpenTipsView(const std::string& tips);
  // Shows `tips` as it is (already translated, or not a text of the game's table).
  void CreateTipsUI(const std::string& tips);
  void OpenLoadUI();
  void CloseLoadUI();
  bool loadingShown() const;

  void Start() override;
  void Update() override;

 private:
  void FindParts();
  void FindLoadUI();

  engine::Ref<engine::Image> _tipsUI;
  engine::Ref<engine::Text> _tipsText;
  engine::Vector3 _startPos{0, -50, 0};
  engine::Vector3 _endPos{0, 50, 0};
  engine::Ref<engine::GameObject> _loadUI;
  engine::Ref<engine::GameObject> _loading;
  float _loadingZ = 0;
  bool _loadingAnim = false;
  bool _warnedNoTemplate = false;
};
