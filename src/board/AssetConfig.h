#pragma once
// The board's asset registry: the object templates, sprites and materials of the game scene,
// with the ball templates and target icons of the chosen skin laid over the base set.
// The scene sets the fields, then activates the object; Awake fills the three maps.
#include <map>
#include <string>
#include <vector>

#include "board/CubeColor.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "toolutil/Singleton.h"

class AssetConfig : public SceneSingleton<AssetConfig> {
 public:
  // Ball templates by CubeColor value; entries 0..7 are used.
  std::vector<engine::GameObject*> BasePrefabs;
  std::map<CubeColor, engine::GameObject*> CubePrefabDic;
  engine::GameObject* CubeParent = nullptr;  // parent of all balls and walls
  engine::GameObject* PopsParent = nullptr;  // parking place of cleared cross effects
  engine::Material FadeMaterial;             // no board rule reads it
  engine::GameObject* Line = nullptr;        // one chain segment (two-point line renderer)
  std::vector<engine::GameObject*> explodeEffect;  // no board rule reads it
  engine::GameObject* Dirs = nullptr;        // cross ball's direction effect
  engine::GameObject* Ice = nullptr;         // ice overlay (sprite renderer)
  engine::GameObject* Wall = nullptr;
  engine::GameObject* Nova = nullptr;        // marker on the cells a linked cross ball clears
  // Ice looks: [2] intact, [1] after one hit, [0] after two.
  std::vector<engine::Sprite> IceSprite;
  engine::GameObject* LightningEffect = nullptr;
  engine::GameObject* BallTargetUI = nullptr;         // target tile template
  engine::GameObject* BallTargetUI_Parent = nullptr;  // parent of the target tiles
  // Target icons of the special targets, each registered under its own name (the target
  // type it stands for: "e_change", "e_thunder", "e_ice"). The four colour icons come from
  // the skin; a base icon named like a colour is refused.
  struct NamedSprite {
    std::string name;
    engine::Sprite sprite;
  };
  std::vector<NamedSprite> BallTargetUISprite;
  std::map<std::string, engine::Sprite> BallTargetUISpriteDic;  // icon by target type
  std::map<std::string, engine::Color> BallTargetUIColorDic;    // tint, the four colours only
  engine::GameObject* Fragments = nullptr;  // shatter pieces of a cleared ball
  engine::GameObject* Star = nullptr;       // a flying star
  engine::GameObject* Bomb = nullptr;
  engine::GameObject* Rocket = nullptr;
  engine::GameObject* LifeFast = nullptr;   // swap booster flash
  // Ball materials of Blue, Green, Red, Yellow at 0..3, from the chosen skin's "_Cube". Our
  // balls are pictures that carry their own colour, so a renderer's tint stays white; the
  // colour here is the ball's key colour (skin's SelectBallColor), which is what the board
  // reads it for: chain line, chain meter, cross effect and shatter pieces. The texture is
  // the neutral shaded ball, so the material tints a mesh like a ball of that colour.
  std::vector<engine::Material> material;
  engine::GameObject* BlackBG = nullptr;    // backdrop behind each linked ball

  // True once InitBasePrefabs has filled the registry; false with the reason in
  // InitError when the skin or the base set was short.
  bool Ready() const { return ready_; }
  const std::string& InitError() const { return initError_; }

  void Awake() override;
  void InitBasePrefabs();

 private:
  bool ready_ = false;
  std::string initError_;
};
