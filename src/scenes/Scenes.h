#pragma once
// Scene 0 is the main scene, scene 1 the game scene.
namespace scenes {
void RegisterScenes();
void BuildMainScene();
}  // namespace scenes
