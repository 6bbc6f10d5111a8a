/*
 * Builds widgets for scenes by creating an object under a parent and adding its RectTransform,
 * image, text or button in one call. The small builders stack: MakeButton and MakeRow start from
 * MakeRect and AddImage, MakeLabel from MakeFill and AddText. Each returns the new object or
 * component, so a caller can go on to adjust what the defaults here set.
 */
#include "scenes/UiBuild.h"

namespace scenes {

using namespace engine;

GameObject* MakeCanvas(const std::string& name, int sortingOrder, bool behindWorld) {
  GameObject* g = GameObject::Create(name);
  auto* c = g->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  c->behindWorld = behindWorld;
  g->AddComponent<GraphicRaycaster>();
  g->AddComponent<RectTransform>()->Stretch();
  return g;
}

GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                     Vector2 size) {
  GameObject* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  // Both anchors are the same point, so the size stays fixed whatever the parent's size; MakeFill
  // stretches with it instead.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return g;
}

GameObject* MakeFill(GameObject* parent, const std::string& name, float inset) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>()->Stretch(inset);
  return g;
}

Image* AddImage(GameObject* g, const std::string& spritePath, Color color, bool raycast) {
  auto* img = g->AddComponent<Image>();
  // An empty path leaves the image without a sprite, which callers use for plain colour fills and,
  // with zero alpha, for invisible touch areas.
  if (!spritePath.empty()) img->sprite = Resources::LoadSprite(spritePath);
  // Panels are drawn at many sizes; nine-slicing keeps their rounded corners round.
  if (spritePath == "Sprites/UI/panel" || spritePath == "Sprites/UI/panel_dark") img->SetSliced(72);
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

GameObject* MakeRow(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                    const std::string& icon) {
  GameObject* row = MakeRect(parent, name, {0.5f, 1}, pos, size);
  // Untinted: a stretched slice drawn with an alpha of its own costs the software renderer
  // about four times as much, which a panel's opening frame cannot afford.
  AddImage(row, "Sprites/UI/panel_dark", {1, 1, 1, 1}, false);
  if (!icon.empty()) {
    // The icon takes two thirds of the row's height, with its left edge 35 in: a row 150 high gets
    // a 100 icon centred at 85.
    float side = size.y * 2 / 3;
    AddImage(MakeRect(row, "Icon", {0, 0.5f}, {35 + side / 2, 0}, {side, side}), icon, {1, 1, 1, 1}, false);
  }
  return row;
}

Text* AddText(GameObject* g, const std::string& text, float fontSize, Color color, TextAlign align) {
  auto* t = g->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  return t;
}

Text* MakeLabel(GameObject* parent, const std::string& text, float fontSize, const std::string& name,
                Color color) {
  GameObject* g = MakeFill(parent, name);
  Text* t = AddText(g, text, fontSize, color);
  t->outline = true;
  t->outlineColor = {0, 0, 0, 0.55f};
  return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
                   Vector2 pos, Vector2 size, const std::string& label, float fontSize) {
  GameObject* g = MakeRect(parent, name, anchor, pos, size);
  // The image keeps the default raycast flag, so the button's whole rectangle takes the tap.
  AddImage(g, sprite);
  auto* b = g->AddComponent<Button>();
  // Without a label there is no "Text" child, which leaves room for callers that add their own
  // content, such as a coin and a price.
  if (!label.empty()) MakeLabel(g, label, fontSize);
  return b;
}

}  // namespace scenes
