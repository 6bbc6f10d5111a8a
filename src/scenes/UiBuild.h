#pragma once
// Small builders for scene content: scenes are written in code, so these keep a panel's layout
// readable (one line per widget) instead of a page of field assignments.
#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

// A canvas root with a hit tester.
GameObject* MakeCanvas(const std::string& name, int sortingOrder, bool behindWorld = false);
// A rectangle anchored at `anchor` (0..1 of the parent), pivot centred, at `pos` from the
// anchor, of `size` canvas units.
GameObject* MakeRect(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                     Vector2 size);
// A rectangle that fills its parent.
GameObject* MakeFill(GameObject* parent, const std::string& name, float inset = 0);
engine::Image* AddImage(GameObject* g, const std::string& spritePath,
                        engine::Color color = {1, 1, 1, 1}, bool raycast = true);
engine::Text* AddText(GameObject* g, const std::string& text, float fontSize,
                      engine::Color color = {1, 1, 1, 1},
                      engine::TextAlign align = engine::TextAlign::MiddleCenter);
// A child text that fills its parent (the usual "Text" child of buttons and labels).
engine::Text* MakeLabel(GameObject* parent, const std::string& text, float fontSize,
                        const std::string& name = "Text", engine::Color color = {1, 1, 1, 1});
// A dark strip across a panel, anchored at the panel's top: one row of a list (an icon at its
// left when `icon` is given, as the child "Icon") or a well that holds other widgets.
GameObject* MakeRow(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size,
                    const std::string& icon = "");
// An image with a Button and a "Text" child.
engine::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& sprite,
                           Vector2 anchor, Vector2 pos, Vector2 size, const std::string& label = "",
                           float fontSize = 54);

}  // namespace scenes
