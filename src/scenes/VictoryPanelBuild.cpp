#include "scenes/VictoryPanelBuild.h"

#include "flow/ButtonManager.h"
#include "flow/VictoryPanel.h"
#include "scenes/EvaluationBuild.h"
#include "scenes/PanelParts.h"
#include "toolutil/MusicUtil.h"

namespace scenes {

using namespace engine;

GameObject* BuildVictoryPanel(GameObject* ui) {
  GameObject* p = MakeBackdrop(ui, "VictoryPanel");
  // Hidden before its component is added: it wakes when first shown, with its fields set.
  p->SetActive(false);

  GameObject* top = MakeCard(p, "Top", {0, 300}, {920, 820});
  // Three stars over the title, the middle one raised: the reward the level earned.
  const float starX[3] = {-230, 0, 230}, starY[3] = {250, 300, 250}, starS[3] = {200, 250, 200};
  for (int k = 0; k < 3; ++k)
    AddImage(MakeRect(top, "Star" + std::to_string(k), {0.5f, 0.5f}, {starX[k], starY[k]}, {starS[k], starS[k]}),
             "Sprites/UI/star", {1, 1, 1, 1}, false);
  Text* level = AddText(MakeRect(top, "LevelText", {0.5f, 0.5f}, {0, 70}, {820, 130}), "Level", 96, kInk);
  MakeInk(top, "Subtitle", {0.5f, 0.5f}, {0, -40}, {820, 90}, "Well done!", 60, {0.45f, 0.3f, 0.7f, 1});
  GameObject* total = MakeRect(top, "Total", {0.5f, 0.5f}, {0, -220}, {560, 170});
  AddImage(total, "Sprites/UI/panel_dark", {1, 1, 1, 0.95f}, false);
  AddImage(MakeRect(total, "icon", {0, 0.5f}, {100, 0}, {120, 120}), "Sprites/UI/star", {1, 1, 1, 1}, false);
  Text* count = AddText(MakeRect(total, "starCount", {0.5f, 0.5f}, {50, 0}, {340, 140}), "0", 96);
  count->outline = true;
  count->outlineColor = {0.08f, 0.02f, 0.2f, 0.8f};

  // Clear of the booster bar beneath, which stays in view (dimmed) under the panel.
  GameObject* bottom = MakeRect(p, "Bottom", {0.5f, 0.5f}, {0, -410}, {920, 560});
  Button* next = MakeKeyButton(bottom, "Next", "Sprites/UI/button_green", {0.5f, 0.5f}, {0, 165}, {640, 180},
                               "Next", 72, "Sprites/UI/play");
  Button* twice = MakeKeyButton(bottom, "Double", "Sprites/UI/button_yellow", {0.5f, 0.5f}, {0, -15}, {640, 170},
                                "Double stars", 60, "Sprites/UI/video");
  Button* exit = MakeIconButton(bottom, "Exit", "Sprites/UI/home", kBlueButton, {0.5f, 0.5f}, {0, -180}, 140);
  next->onClick.AddListener([] { ButtonManager::instance()->NextLevel(); });
  exit->onClick.AddListener([] { ButtonManager::instance()->QuitGame2(); });

  auto* panel = p->AddComponent<VictoryPanel>();
  panel->LevelText = level;
  panel->starCount = count;
  panel->Top = top;
  panel->Bottom = bottom;
  panel->DoubleStarBtn = twice;
  panel->NextLevelBtn = next;
  panel->EvaluationPanel = BuildEvaluationPanel(p);
  panel->ShowAhead();
  // The win's last sounds: the stars flying in, the fireworks, and the panel's own, which
  // comes in its opening frame; each would otherwise be loaded in a frame busy with the show.
  for (const char* clip : {"game_ball_clear", "firework", "game_victory"}) MusicUtil::Instance()->Prepare(clip);
  return p;
}

}  // namespace scenes
