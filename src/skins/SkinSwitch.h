#pragma once
// The selected skin's assets, handed to the game scene's asset registry and its chain line:
// four ball models, the target icons with their tints and the background. It survives scene
// loads, so the game scene finds the skin the shop selected.
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Resources.h"

class SkinSwitch : public engine::Component {
 public:
  // The grey a plain white background is drawn in. Opaque: a faint grey would leave the
  // board over whatever the screen held before.
  static constexpr engine::Color kWhiteBackground{183.f / 255.f, 183.f / 255.f, 183.f / 255.f, 1.f};

  // Set when a SkinSwitch wakes.
  static inline engine::Ref<SkinSwitch> instance;
  // The living instance, or a new one holding the stored selection (the first skin when
  // nothing is stored), so a game scene opened without the shop still shows the player's skin.
  static SkinSwitch* EnsureDefault();

  // Skin name -> its ball models (hidden templates under this object), made from the skin's
  // asset folder the first time the skin is taken: loading all 25 sets at start-up would cost
  // every player the pictures of skins they never open.
  std::map<std::string, std::vector<engine::GameObject*>> AllPageSkinPrefabs;
  // Blue, green, red, yellow ball models.
  std::vector<engine::GameObject*> SelectSkins;
  std::vector<engine::Sprite> SelectUITarget;
  std::vector<engine::Color> SelectUITargetColor;
  // Key colour of each ball model, in the order of SelectSkins: the pictures carry their own
  // shading, so the board takes the colour of lines and effects from here.
  std::vector<engine::Color> SelectBallColor;
  engine::Sprite BGImage;  // none: the background is the plain colour BGColor
  engine::Color BGColor{1, 1, 1, 1};
  // The background is plain black, so chain lines are drawn white.
  bool _whileLine = false;
  // The selected skin's name ("P1_Skin0").
  std::string SelectName;

  void Awake() override;
  void OnDestroy() override;

  // Takes the assets of a skin page of the shop: its name's models, the sprites and colours of
  // its "Skins" images, and its "BG" (a picture under "Mask", else the colour of its first
  // image).
  void SetCubeColor(engine::GameObject* _skinPage);
  // The same from the catalogue alone, for a scene without the shop. False for an unknown name.
  bool SelectByName(const std::string& name);
  // The first skin.
  void LoadDefaultSkin();

  // The models registered for a skin, made on first use; empty for an unknown name.
  const std::vector<engine::GameObject*>& ModelsOf(const std::string& name);

  // The name stored as selected (the last one in catalogue order, as the shop reads it), or
  // the first skin's.
  static std::string StoredSelection();

 private:
  void TakeBackground(bool isImage, const engine::Sprite& image, engine::Color colour);
};
