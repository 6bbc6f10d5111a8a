#pragma once
// The shape every ball model has: the skins make theirs with it, the game scene its base set,
// and the board relies on it (the board reads the skins, never the other way round). A root at
// the rest scale on the pointer's layer with a sphere collider, a child "_Cube" that draws the
// ball, and a hidden child "Effect" shown while the ball is linked.
#include <string>

#include "platform/GameObject.h"

namespace skins {

inline constexpr int kBoardLayer = 8;
// Rest scale of a ball; the chain pulse returns to it.
inline constexpr float kBallRestScale = 2.f;
// "_Cube" size at scale 1: 0.64 world units across at the rest scale, a little under the
// 0.7 cell spacing so neighbours never touch.
inline constexpr float kBallMeshSize = 0.32f;
// Collider radius at scale 1: the drawn ball, so a diagonal drag that passes between two
// orthogonal neighbours hits neither of them.
inline constexpr float kBallColliderRadius = 0.16f;

// A hidden ball template drawing `spritePath`, under `parent` (null: a scene root).
engine::GameObject* MakeBallTemplate(const std::string& name, const std::string& spritePath,
                                     engine::GameObject* parent);

}  // namespace skins
