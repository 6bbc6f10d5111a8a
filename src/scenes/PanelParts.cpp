#include "scenes/PanelParts.h"

#include <cassert>

namespace scenes {

using namespace engine;

GameObject* MakeBackdrop(GameObject* parent, const std::string& name) {
  GameObject* p = MakeFill(parent, name);
  AddImage(p, "", {0.02f, 0.0f, 0.08f, 0.72f}, true);
  return p;
}

GameObject* MakeCard(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
  GameObject* card = MakeRect(parent, name, {0.5f, 0.5f}, pos, size);
  AddImage(card, "Sprites/UI/panel");
  return card;
}

Text* MakeInk(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
              const std::string& key, float fontSize, Color color) {
  Text* t = AddText(MakeRect(parent, name + "-" + key, anchor, pos, size), key, fontSize, color);
  // Every box it is given holds one line: a translation that would wrap ("Nuovo
  // potenziamento!") ran out of the card's top, so it is drawn smaller instead.
  t->wrap = false;
  return t;
}

Button* MakeKeyButton(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
                      Vector2 pos, Vector2 size, const std::string& key, float fontSize,
                      const std::string& icon) {
  Button* b = MakeButton(parent, name, sprite, anchor, pos, size);
  GameObject* g = b->gameObject();
  // The pill's round ends keep their shape at any width.
  if (auto* img = g->GetComponent<Image>()) img->SetSliced(52, size.y / 112.f);
  const float iconSize = size.y * 0.62f;
  const float iconLeft = size.y * 0.2f + 14;
  // The label keeps to one line and to the pill between the icon and the round right end: a
  // long translation ("Assista a um vídeo", "Étoiles doublées") is drawn smaller instead of
  // wrapping out of the pill or running under the icon.
  const float left = icon.empty() ? 24 : iconLeft + iconSize + 10, right = 24;
  Text* t = MakeLabel(g, key, fontSize, "Text-" + key);
  t->wrap = false;
  t->rectTransform()->Stretch(12);
  t->rectTransform()->anchoredPosition.x = (left - right) * 0.5f;
  t->rectTransform()->sizeDelta.x = -(left + right);
  if (!icon.empty()) {
    GameObject* pic = MakeRect(g, "Icon", {0, 0.5f}, {iconLeft + iconSize * 0.5f, 4}, {iconSize, iconSize});
    AddImage(pic, icon, {1, 1, 1, 1}, false);
  }
  return b;
}

namespace {
constexpr float kCloseSize = 120, kCloseInset = 40;
}  // namespace

Button* MakeCardClose(GameObject* card, const std::string& name) {
  return MakeIconButton(card, name, "Sprites/UI/close", kRedButton, {1, 1}, {-kCloseInset, -kCloseInset}, kCloseSize);
}

Text* MakeCardTitle(GameObject* card, float y, const std::string& key, float fontSize) {
  // The close reaches this far in from each side edge; the title keeps a little more off both
  // sides, so it stays centred on the card.
  const float cardWidth = card->GetComponent<RectTransform>()->sizeDelta.x;
  const float keepOff = kCloseSize * 0.5f + kCloseInset + 10;
  assert(cardWidth > 2 * keepOff);
  return MakeInk(card, "Title", {0.5f, 1}, {0, y}, {cardWidth - 2 * keepOff, 120}, key, fontSize);
}

Button* MakeIconButton(GameObject* parent, const std::string& name, const std::string& icon, Color color,
                       Vector2 anchor, Vector2 pos, float size) {
  GameObject* g = MakeRect(parent, name, anchor, pos, {size, size});
  // A darker rim under the face makes it read as something to press.
  AddImage(MakeRect(g, "Rim", {0.5f, 0.5f}, {0, -6}, {size, size}), "Sprites/UI/circle",
           {color.r * 0.55f, color.g * 0.55f, color.b * 0.6f, 1}, false);
  AddImage(MakeRect(g, "Face", {0.5f, 0.5f}, {0, 0}, {size - 6, size - 6}), "Sprites/UI/circle", color, false);
  AddImage(g, "", {0, 0, 0, 0}, true);
  auto* b = g->AddComponent<Button>();
  AddImage(MakeRect(b->gameObject(), "Icon", {0.5f, 0.5f}, {0, 4}, {size * 0.6f, size * 0.6f}), icon,
           {1, 1, 1, 1}, false);
  return b;
}

}  // namespace scenes
