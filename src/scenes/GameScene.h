#pragma once
// Scene 1, the game scene: the board's templates, the board, its UI and the level's panels.
#include <string>

namespace scenes {

void BuildGameScene();

// The scene's state as one line of JSON (the host's --dump-state); "{}" outside the scene.
std::string GameSceneStateJson();

}  // namespace scenes
