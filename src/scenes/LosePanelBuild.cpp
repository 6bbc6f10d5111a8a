#include "scenes/LosePanelBuild.h"

#include "flow/LosePanel.h"
#include "scenes/PanelParts.h"
#include "toolutil/MusicUtil.h"

namespace scenes {

using namespace engine;

namespace {

// Price tag on the coin button: the coin and the amount under the caption.
void PriceTag(Button* b, int price) {
  GameObject* g = b->gameObject();
  GameObject* caption = g->children().back();
  auto* crt = caption->GetComponent<RectTransform>();
  crt->anchoredPosition.y += 22;
  GameObject* tag = MakeRect(g, "Price", {0.5f, 0}, {0, 44}, {240, 60});
  AddImage(MakeRect(tag, "icon", {0, 0.5f}, {60, 0}, {54, 54}), "Sprites/UI/coin", {1, 1, 1, 1}, false);
  Text* t = AddText(MakeRect(tag, "Amount", {0.5f, 0.5f}, {30, 0}, {150, 60}), std::to_string(price), 46);
  t->outline = true;
  t->outlineColor = {0, 0, 0, 0.55f};
}

}  // namespace

GameObject* BuildLosePanel(GameObject* ui) {
  GameObject* p = MakeBackdrop(ui, "LossPanel");
  // Hidden before its component is added: it wakes when first shown, with its fields set.
  p->SetActive(false);
  auto* panel = p->AddComponent<LosePanel>();

  // ---- the offer ----
  GameObject* offer = MakeCard(p, "continue", {0, 40}, {920, 1140});
  MakeCardTitle(offer, -120, "Out of moves", 90);
  MakeInk(offer, "Caption", {0.5f, 1}, {0, -230}, {820, 70}, "Targets", 48, {0.45f, 0.3f, 0.7f, 1});
  GameObject* well = MakeRow(offer, "TargetWell", {0, -400}, {780, 250});
  // The target line's own box, as it stands in the top bar, so the copy lays out alike; raised
  // a little so the counts under the tiles stay inside the well.
  GameObject* targets = MakeRect(well, "Targets", {0.5f, 0.5f}, {0, 22}, {600, 250});
  MakeInk(offer, "More", {0.5f, 0.5f}, {0, -60}, {820, 90}, "Get 3 more moves", 62);
  Button* coins = MakeKeyButton(offer, "ContinueCoins", "Sprites/UI/button_green", {0.5f, 0.5f}, {0, -210},
                                {640, 190}, "Continue", 62);
  PriceTag(coins, LosePanel::kContinuePrice);
  Button* video = MakeKeyButton(offer, "ContinueAd", "Sprites/UI/button_yellow", {0.5f, 0.5f}, {0, -420},
                                {640, 170}, "Watch a video", 56, "Sprites/UI/video");
  Button* leaveOffer = MakeCardClose(offer, "Exit");

  // ---- the final page ----
  GameObject* lose = MakeCard(p, "lose", {0, 40}, {920, 980});
  MakeInk(lose, "Title", {0.5f, 1}, {0, -120}, {820, 120}, "Level failed", 90);
  AddImage(MakeRect(lose, "Heart", {0.5f, 0.5f}, {0, 180}, {200, 200}), "Sprites/UI/heart", {1, 1, 1, 1}, false);
  MakeInk(lose, "Cost", {0.5f, 0.5f}, {0, 20}, {820, 80}, "You will lose a heart.", 52, {0.45f, 0.3f, 0.7f, 1});
  Button* retry = MakeKeyButton(lose, "Retry", "Sprites/UI/button_green", {0.5f, 0}, {0, 320}, {600, 180},
                                "Retry", 70, "Sprites/UI/retry");
  Button* leave = MakeKeyButton(lose, "Exit", "Sprites/UI/button_blue", {0.5f, 0}, {0, 130}, {600, 160},
                                "Exit", 62, "Sprites/UI/home");
  offer->SetActive(false);
  lose->SetActive(false);

  panel->continue_btn = coins;
  panel->AD_btns = video;
  panel->again = retry;
  panel->continueExit_btn = leaveOffer;
  panel->LoseExit_btn = leave;
  panel->BallTargetUIParent = targets;
  // The final page opens with it, in a frame that draws the whole screen anew.
  MusicUtil::Instance()->Prepare("game_fail");
  return p;
}

}  // namespace scenes
