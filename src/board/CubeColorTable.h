#pragma once
// Display colours of the ball colours, read from the asset registry's skin materials.
#include "board/CubeColor.h"
#include "platform/Math.h"

// Tint of a cross ball's direction effect: the skin colour of Blue..Yellow, else opaque white.
engine::Color Get_crossColor(CubeColor c);
// Colour of the chain line and meter for a ball of colour c: the skin colour of Blue..Yellow,
// else the any-colour orange (229, 92, 18)/255.
engine::Color GetBallDisplayColor(CubeColor c);
// The any-colour orange.
inline constexpr engine::Color kAnyBallColor = engine::Color::RGBA8(229, 92, 18, 255);
