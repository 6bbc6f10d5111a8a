#pragma once
// Pieces the game scene's pop-up panels are made of, so every panel has the same backdrop,
// card, ink and buttons. Texts are named "<name>-<English>" so the canvas translates them.
#include <string>

#include "scenes/UiBuild.h"

namespace scenes {

// Texts on the light cards.
inline const engine::Color kInk{0.22f, 0.1f, 0.45f, 1};

// A dimmed full-screen backdrop that takes the pointer, so the board beneath cannot be played.
GameObject* MakeBackdrop(GameObject* parent, const std::string& name);
// The light card of a panel.
GameObject* MakeCard(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size);
// A translated line of text (kept to one line, drawn smaller when a translation is long): the
// object is named "<name>-<key>".
engine::Text* MakeInk(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                      Vector2 size, const std::string& key, float fontSize, engine::Color color = kInk);
// A button with a translated caption and, when `icon` is given, a picture left of it.
engine::Button* MakeKeyButton(GameObject* parent, const std::string& name, const std::string& sprite,
                              Vector2 anchor, Vector2 pos, Vector2 size, const std::string& key,
                              float fontSize, const std::string& icon = "");
// The card's close: a red round button over its top-right corner.
engine::Button* MakeCardClose(GameObject* card, const std::string& name = "Close");
// The card's title, a translated line `y` below the card's top, kept between the corners so a
// long translation ("Ubos na ang galaw") stays clear of the close.
engine::Text* MakeCardTitle(GameObject* card, float y, const std::string& key, float fontSize);
// A round button of one colour showing only a picture.
engine::Button* MakeIconButton(GameObject* parent, const std::string& name, const std::string& icon,
                               engine::Color color, Vector2 anchor, Vector2 pos, float size);
inline const engine::Color kBlueButton{0.27f, 0.52f, 0.96f, 1};
inline const engine::Color kRedButton{0.93f, 0.32f, 0.36f, 1};

}  // namespace scenes
