#include "board/AssetConfig.h"

#include "platform/Log.h"
#include "platform/ui/Graphic.h"
#include "skins/SkinSwitch.h"

using namespace engine;

namespace {
const char* kColourNames[4] = {"e_blue", "e_green", "e_red", "e_yellow"};
}

// Registered only by the accessor's search (no self-registration): the scene sets the fields
// before the object wakes, and filling the maps is all that waking does.
void AssetConfig::Awake() { InitBasePrefabs(); }

void AssetConfig::InitBasePrefabs() {
  ready_ = false;
  initError_.clear();
  CubePrefabDic.clear();
  BallTargetUISpriteDic.clear();
  BallTargetUIColorDic.clear();
  material.clear();

  for (int v = 0; v < 8 && v < static_cast<int>(BasePrefabs.size()); ++v)
    if (BasePrefabs[v]) CubePrefabDic[static_cast<CubeColor>(v)] = BasePrefabs[v];

  for (const NamedSprite& s : BallTargetUISprite) {
    bool colourName = false;
    for (const char* c : kColourNames) colourName = colourName || s.name == c;
    if (colourName || BallTargetUISpriteDic.count(s.name)) {
      Log::Warning("AssetConfig: target icon \"" + s.name + "\" refused: the name is taken");
      continue;
    }
    BallTargetUISpriteDic[s.name] = s.sprite;
  }

  SkinSwitch* skin = SkinSwitch::instance.get();
  if (!skin) {
    initError_ = "no skin chosen";
  } else if (skin->SelectSkins.size() < 4 || skin->SelectUITarget.size() < 4 ||
             skin->SelectUITargetColor.size() < 4) {
    initError_ = "the chosen skin has fewer than four balls, target icons or colours";
  }
  if (!initError_.empty()) {
    Log::Error("AssetConfig: " + initError_);
    return;
  }

  for (int i = 0; i < 4; ++i) {
    if (!skin->SelectSkins[i]) {
      initError_ = "the chosen skin's ball model " + std::to_string(i) + " is missing";
      Log::Error("AssetConfig: " + initError_);
      return;
    }
    CubePrefabDic[static_cast<CubeColor>(i)] = skin->SelectSkins[i];
    BallTargetUISpriteDic[kColourNames[i]] = skin->SelectUITarget[i];
    BallTargetUIColorDic[kColourNames[i]] = skin->SelectUITargetColor[i];
  }

  for (int i = 0; i < 4; ++i) {
    GameObject* copy = GameObject::Instantiate(skin->SelectSkins[i], gameObject());
    copy->SetActive(false);
    Material m;
    if (GameObject* cube = copy->FindChild("_Cube"))
      if (auto* mr = cube->GetComponent<MeshRenderer>()) m = mr->sharedMaterial();
    // Whoever takes this material for another mesh (the shatter pieces) gets the neutral
    // shaded ball tinted with the key colour, since the ball's own picture is coloured already.
    if (i < static_cast<int>(skin->SelectBallColor.size())) {
      m.color = skin->SelectBallColor[i];
      m.texture = Resources::LoadSprite("Sprites/Ball/white");
    }
    material.push_back(m);
  }

  if (GameObject* bg = GameObject::Find("GameBG")) {
    Image* img = bg->GetComponentInChildren<Image>(true);
    MeshRenderer* mesh = bg->GetComponentInChildren<MeshRenderer>(true);
    if (skin->BGImage) {
      if (img) img->sprite = skin->BGImage;
    } else if (mesh) {
      mesh->material().color = skin->BGColor;
    } else if (img) {
      // Our background is a widget: a plain colour is the same widget without a picture.
      img->sprite = Sprite{};
      img->color = skin->BGColor;
    }
  } else {
    Log::Warning("AssetConfig: no GameBG in the scene; the background stays as it is");
  }
  ready_ = true;
}
