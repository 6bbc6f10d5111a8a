#include "scenes/Scenes.h"

#include "platform/World.h"

namespace scenes {

void RegisterScenes() {
  engine::World& w = engine::World::Get();
  w.RegisterScene(0, BuildMainScene);
}

}  // namespace scenes
