/*
 * Ties scene numbers 0 and 1 to the functions that build those scenes.
 */
#include "scenes/Scenes.h"

#include "platform/World.h"
#include "scenes/GameScene.h"

namespace scenes {

void RegisterScenes() {
  engine::World& w = engine::World::Get();
  w.RegisterScene(0, BuildMainScene);
  w.RegisterScene(1, BuildGameScene);
}

}  // namespace scenes
