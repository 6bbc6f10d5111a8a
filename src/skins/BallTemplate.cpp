#include "skins/BallTemplate.h"

#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"

namespace skins {

using namespace engine;

GameObject* MakeBallTemplate(const std::string& name, const std::string& spritePath,
                             GameObject* parent) {
  GameObject* ball = GameObject::Create(name, parent);
  ball->layer = kBoardLayer;
  ball->transform().SetLocalScale({kBallRestScale, kBallRestScale, kBallRestScale});
  auto* col = ball->AddComponent<SphereCollider>();
  col->radius = kBallColliderRadius;

  GameObject* cube = GameObject::Create("_Cube", ball);
  auto* mesh = cube->AddComponent<MeshRenderer>();
  mesh->size = {kBallMeshSize, kBallMeshSize};
  mesh->material().texture = Resources::LoadSprite(spritePath);

  // A pale halo behind the linked ball; drawn under it (lower order) so the ball stays crisp,
  // and round, so it cannot be taken for the cross ball's star-shaped markers.
  GameObject* effect = GameObject::Create("Effect", ball);
  auto* glow = effect->AddComponent<SpriteRenderer>();
  glow->sprite = Resources::LoadSprite("Sprites/UI/circle");
  glow->size = {kBallMeshSize * 1.2f, kBallMeshSize * 1.2f};
  glow->color = {1, 1, 1, 0.6f};
  glow->sortingOrder = -1;
  effect->SetActive(false);

  ball->SetActive(false);
  return ball;
}

}  // namespace skins
