// The pill buttons of the level's panels (next, double, continue, retry, exit, ...): the label
// keeps to one line, inside the pill and clear of the button's icon, so a long translation is
// drawn smaller instead of running under the icon or wrapping out of the pill.
#include <string>
#include <vector>

#include "PanelHarness.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace paneltest {
namespace {

using engine::Rect;

void Collect(GameObject* g, std::vector<GameObject*>& out) {
  if (g->GetComponent<engine::Button>()) out.push_back(g);
  for (int i = 0; i < g->transform().childCount(); ++i) Collect(g->transform().GetChild(i)->gameObject(), out);
}

class KeyButtonLayoutTest : public PanelTest {};

TEST_F(KeyButtonLayoutTest, LabelsKeepToOneLineInsideThePillAndClearOfTheIcon) {
  StartLevel(4, 5);
  std::vector<GameObject*> buttons;
  Collect(GameObject::Find("GameUI"), buttons);
  int withIcon = 0, checked = 0;
  for (GameObject* b : buttons) {
    GameObject* icon = b->FindChild("Icon");
    engine::Text* label = nullptr;
    for (int i = 0; i < b->transform().childCount() && !label; ++i) {
      GameObject* c = b->transform().GetChild(i)->gameObject();
      if (c->name().rfind("Text-", 0) == 0) label = c->GetComponent<engine::Text>();
    }
    // Pills only: a label of the button's own and a round end (the pill's picture is sliced).
    auto* pill = b->GetComponent<engine::Image>();
    if (!label || !pill || pill->type != engine::Image::Type::Sliced) continue;
    SCOPED_TRACE(b->name() + " \"" + label->text + "\"");
    ++checked;
    EXPECT_FALSE(label->wrap);
    const Rect box = b->GetComponent<engine::RectTransform>()->CanvasRect();
    const Rect text = label->rectTransform()->CanvasRect();
    EXPECT_GE(text.x, box.x);
    EXPECT_LE(text.x + text.w, box.x + box.w);
    if (icon) {
      ++withIcon;
      const Rect pic = icon->GetComponent<engine::RectTransform>()->CanvasRect();
      EXPECT_GE(text.x, pic.x + pic.w) << "the label runs under the icon";
    }
  }
  // The victory panel's next and double, the lose panel's four, pause's continue and exit.
  EXPECT_GE(checked, 8);
  EXPECT_GE(withIcon, 4);
}

}  // namespace
}  // namespace paneltest
