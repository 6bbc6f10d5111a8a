// The piggy on home: a ready face with the video badge and "Free", a resting face with the
// time left beneath it, and the coin that pops out when it pays.
#include "flow/CountDown.h"
#include "scenes/MainSceneParts.h"
#include "scenes/UiBuild.h"

namespace scenes {

using namespace engine;

namespace {
constexpr float kPillEnd = 16;  // how far the "Free" pill's round ends reach in
}  // namespace

void BuildPiggy(GameObject* home) {
  Button* piggy = MakeButton(home, "Piggy", "", {1, 0}, {-135, 165}, {200, 200});
  piggy->gameObject()->GetComponent<Image>()->color = {1, 1, 1, 0};  // the faces are drawn, this takes the press
  GameObject* g = piggy->gameObject();
  GameObject* resting = MakeFill(g, "1", 10);
  AddImage(resting, "Sprites/UI/piggy", {0.62f, 0.58f, 0.7f, 1}, false)->preserveAspect = true;
  GameObject* ready = MakeFill(g, "2", 0);
  AddImage(ready, "Sprites/UI/piggy", {1, 1, 1, 1}, false)->preserveAspect = true;
  GameObject* free = MakeRect(ready, "FreeBG", {0.5f, 0}, {0, -12}, {170, 64});
  AddImage(free, "Sprites/UI/button_green", {1, 1, 1, 1}, false);
  // Clear of the pill's round ends, so a long word ("Бесплатно") is drawn smaller there
  // instead of over them.
  Text* label = Outlined(AddText(MakeFill(free, "Label-Free"), "Free", 42));
  label->wrap = false;
  label->rectTransform()->sizeDelta.x = -2 * kPillEnd;
  AddImage(MakeRect(g, "adIcon", {1, 1}, {-20, -20}, {80, 80}), "Sprites/UI/video", {1, 1, 1, 1}, false);
  GameObject* coin = MakeRect(g, "Coin", {0.5f, 1}, {0, 30}, {100, 100});
  AddImage(coin, "Sprites/UI/coin", {1, 1, 1, 1}, false);
  coin->SetActive(false);
  GameObject* top = MakeRect(g, "topimage", {0, 1}, {36, -36}, {70, 70});
  AddImage(top, "Sprites/UI/lock", {1, 1, 1, 1}, false);
  GameObject* bg = MakeRect(g, "CountDownTextBG", {0.5f, 0}, {0, -12}, {180, 64});
  AddImage(bg, "Sprites/UI/panel_dark", {1, 1, 1, 0.95f}, false)->SetSliced(30);
  Text* time = Outlined(AddText(MakeFill(bg, "CountDownText"), "", 42));
  time->wrap = false;

  auto* cd = g->AddComponent<CountDown>();
  cd->button = piggy;
  cd->CountDownText = time;
  cd->CountDownTextBG = bg;
  cd->topimage = top;
}

}  // namespace scenes
