#include "scenes/EvaluationBuild.h"

#include "flow/EvaluationScript.h"
#include "scenes/PanelParts.h"

namespace scenes {

using namespace engine;

GameObject* BuildEvaluationPanel(GameObject* parent) {
  GameObject* p = MakeBackdrop(parent, "Evaluation");
  // Hidden before its component is added: it wakes when first shown, with its fields set.
  p->SetActive(false);
  GameObject* card = MakeCard(p, "Panel", {0, 40}, {920, 900});
  MakeCardTitle(card, -120, "Rate us", 90);
  MakeInk(card, "Question", {0.5f, 1}, {0, -240}, {820, 90}, "Do you enjoy the game?", 56);
  MakeInk(card, "Hint", {0.5f, 1}, {0, -320}, {820, 80}, "Tap a star to rate the game.", 44,
          {0.45f, 0.3f, 0.7f, 1});

  GameObject* stars = MakeRect(card, "Stars", {0.5f, 0.5f}, {0, -20}, {820, 170});
  for (int k = 0; k < 5; ++k) {
    GameObject* s = MakeRect(stars, "Star" + std::to_string(k + 1), {0.5f, 0.5f}, {(k - 2) * 160.f, 0}, {150, 150});
    // The button itself is the empty star; its child 0, the filled one, covers it once chosen.
    AddImage(s, "Sprites/UI/star", {0.42f, 0.36f, 0.55f, 0.5f}, true);
    s->AddComponent<Button>();
    GameObject* filled = MakeRect(s, "Filled", {0.5f, 0.5f}, {0, 0}, {150, 150});
    AddImage(filled, "Sprites/UI/star", {1, 1, 1, 1}, false);
    filled->SetActive(false);
  }

  Button* confirm = MakeKeyButton(card, "Confirm", "Sprites/UI/button_green", {0.5f, 0}, {0, 150}, {520, 170},
                                  "Confirm", 66);
  Button* close = MakeCardClose(card);

  auto* ev = p->AddComponent<EvaluationScript>();
  ev->_all = card;
  ev->Evaluation_Starts = stars;
  ev->Confirm_btn = confirm;
  ev->Close_btn = close;
  return p;
}

}  // namespace scenes
