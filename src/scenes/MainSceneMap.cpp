// The level map on the home page: a scroll view over a tall content that the map component
// fills with pooled rows, and the two templates it copies (a level's node, a path segment).
#include "flow/LevelNode.h"
#include "flow/LevelPath.h"
#include "flow/Levelgroup.h"
#include "platform/TweenShortcuts.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/MainSceneParts.h"
#include "scenes/UiBuild.h"

namespace scenes {

using namespace engine;

namespace {

GameObject* StateDisc(GameObject* state, const char* name, Color color) {
  GameObject* g = MakeFill(state, name, 14);
  AddImage(g, "Sprites/UI/circle", color, false);
  // A highlight on the upper half keeps the disc from looking flat.
  AddImage(MakeRect(g, "shine", {0.5f, 0.72f}, {0, 0}, {96, 40}), "Sprites/UI/circle", {1, 1, 1, 0.28f}, false);
  g->SetActive(false);
  return g;
}

GameObject* NodeTemplate(GameObject* parent) {
  GameObject* node = MakeRect(parent, "LevelPrefab", {0.5f, 0}, {0, 0}, {180, 180});
  AddImage(node, "Sprites/UI/circle", {0.13f, 0.07f, 0.33f, 0.92f}, true);  // the rim, and the press
  node->AddComponent<Button>();
  node->AddComponent<LevelNode>();
  GameObject* state = MakeFill(node, "state");
  // "passing" is drawn last: the first level's node shows it over "nopass".
  StateDisc(state, "nopass", {0.42f, 0.42f, 0.6f, 1});
  GameObject* pass = StateDisc(state, "pass", {0.28f, 0.76f, 0.42f, 1});
  AddImage(MakeRect(pass, "star", {1, 1}, {-18, -18}, {62, 62}), "Sprites/UI/star", {1, 1, 1, 1}, false);
  StateDisc(state, "passing", {1, 0.74f, 0.16f, 1});
  Text* number = Outlined(AddText(MakeFill(node, "Text"), "1", 70));
  number->wrap = false;
  return node;
}

GameObject* DotRow(GameObject* segment, const char* name, Color color, float size) {
  GameObject* row = MakeRect(segment, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
  for (int k = 0; k < LevelPath::Dots; ++k)
    AddImage(MakeRect(row, "dot" + std::to_string(k), {0.5f, 0.5f}, {0, 0}, {size, size}), "Sprites/UI/circle",
             color, false);
  return row;
}

GameObject* SegmentTemplate(GameObject* parent) {
  GameObject* segment = MakeRect(parent, "Light", {0.5f, 0}, {0, 0}, {0, 0});
  segment->AddComponent<LevelPath>();
  DotRow(segment, "track", {0.08f, 0.04f, 0.25f, 0.55f}, 40);
  DotRow(segment, "fill", {1, 0.86f, 0.32f, 1}, 30);
  return segment;
}

}  // namespace

void BuildLevelMap(GameObject* home) {
  // The map's window keeps clear of the start row and the top lines and clips the road to
  // it: a node left behind Play, or under the hearts, showed a piece of its number ("39"
  // read as a "3" next to Play).
  GameObject* map = MakeFill(home, "Map");
  auto* window = map->GetComponent<RectTransform>();
  window->sizeDelta.y = -(kStartRowHeight + kMapTopInset);
  window->anchoredPosition.y = (kStartRowHeight - kMapTopInset) / 2;
  map->AddComponent<Mask>();
  AddImage(map, "", {1, 1, 1, 0}, true);  // the whole window takes the drag
  GameObject* content = MakeRect(map, "Content", {0.5f, 1}, {0, 0}, {Levelgroup::ContentWidth, Levelgroup::ContentHeight});
  content->GetComponent<RectTransform>()->pivot = {0.5f, 1};
  GameObject* lights = MakeFill(content, "Lightgroup");
  GameObject* effect = MakeRect(content, "Effect", {0.5f, 0}, {0, 0}, {270, 270});
  AddImage(effect, "Sprites/Board/swapflash", {1, 0.9f, 0.45f, 0.9f}, false);
  DOScale(effect->transform(), 1.12f, 0.7f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  effect->SetActive(false);

  GameObject* templates = MakeRect(home, "MapTemplates", {0.5f, 0.5f}, {0, 0}, {0, 0});
  templates->SetActive(false);
  auto* group = content->AddComponent<Levelgroup>();
  group->LevelPrefab = NodeTemplate(templates);
  group->Light = SegmentTemplate(templates);
  group->Lightgroup = lights;
  group->Effect = effect;

  auto* scroll = map->AddComponent<ScrollRect>();
  scroll->content = content->GetComponent<RectTransform>();
  scroll->horizontal = false;
  Ref<Levelgroup> g(group);
  scroll->onValueChanged = [g](Vector2) {
    if (g) g->LevelGroupMoveY();
  };
}

}  // namespace scenes
