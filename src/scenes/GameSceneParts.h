#pragma once
// Small components of the game scene's content: they make the templates and widgets look and
// move right, and carry no game rule.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace scenes {

// On the main camera: frames the level's board inside the band the UI leaves free, and lays
// a cell tile under every cell.
class BoardView : public engine::Component {
 public:
  // Screen share kept free for the UI above and below the board. The bottom share also keeps
  // every ball above the play area's lower edge (400 px of 1920), where a drag lets go.
  float topShare = 0.25f, bottomShare = 0.23f;
  void Start() override;
};

// On the lightning strike: stretches the bolt across the board's row from its left column.
class RowStrike : public engine::Component {
 public:
  void OnEnable() override;
};

// On the shatter effect: its pieces fly apart, fall and fade over the 2 s it lives.
class FragmentsBurst : public engine::Component {
 public:
  float speed = 2.2f, gravity = 7.f, life = 0.9f;
  void OnEnable() override;
  void Update() override;

 private:
  std::vector<engine::Vector3> velocity_;
  float age_ = 0;
};

// Copies its parent image's fill to its own image each frame: the chain meter's "border"
// shows the chain colour over exactly the filled part.
class FillFollower : public engine::Component {
 public:
  void LateUpdate() override;
};

// Clears the host's inspection hooks when the game scene goes away.
class GameSceneState : public engine::Component {
 public:
  void OnDestroy() override;
};

}  // namespace scenes
