#include "scenes/TipsViewBuild.h"

#include "scenes/UiBuild.h"
#include "toolutil/TipsView.h"
#include "toolutil/UIObjectMask.h"

namespace scenes {

using namespace engine;

GameObject* BuildTipsView() {
  // Above the panels, below the level-error notice that outlives a scene.
  GameObject* canvas = MakeCanvas("TipsCanvas", 500);
  // While the loading indicator shows, its backdrop keeps touches off the board.
  canvas->AddComponent<UIObjectMask>();

  GameObject* view = MakeFill(canvas, "TipsView");

  // Toasts start invisible and fade in; they never take a touch.
  // Room for two lines: most translations of the ad and purchase messages take two, and
  // German's "Die Werbung ist noch nicht bereit, ..." took three at a larger size, which ran
  // out of the plate.
  GameObject* tip = MakeRect(view, "TipsUI", {0.5f, 0.5f}, {0, -50}, {980, 190});
  Image* back = AddImage(tip, "Sprites/UI/panel_dark", {0.45f, 0.45f, 0.5f, 0}, false);
  back->SetSliced(72, 0.8f);
  Text* text = MakeLabel(tip, "", 44);
  text->rectTransform()->Stretch(32);
  text->color.a = 0;
  text->outline = false;
  tip->SetActive(false);

  GameObject* load = MakeFill(view, "LoadUI");
  AddImage(load, "", {0, 0, 0, 0.45f}, true);
  AddImage(MakeRect(load, "loading", {0.5f, 0.5f}, {0, 0}, {170, 170}), "Sprites/UI/loading", {1, 1, 1, 1}, false);
  load->SetActive(false);

  view->AddComponent<TipsView>();
  return view;
}

}  // namespace scenes
