#include "skins/SkinSwitch.h"

#include <string>

#include "skins/BallTemplate.h"

using namespace engine;

SkinSwitch* SkinSwitch::EnsureDefault() {
  if (SkinSwitch* s = instance.get()) return s;
  GameObject* go = GameObject::Create("SkinSwitch");
  GameObject::DontDestroyOnLoad(go);
  auto* s = go->AddComponent<SkinSwitch>();
  instance = s;
  s->LoadDefaultSkin();
  return s;
}

void SkinSwitch::Awake() {
  if (!instance) instance = this;
}

void SkinSwitch::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void SkinSwitch::LoadDefaultSkin() {
  static const char* kColours[4] = {"blue", "green", "red", "yellow"};
  static const char* kNames[4] = {"Blue", "Green", "Red", "Yellow"};
  for (GameObject* old : SelectSkins)
    if (old) GameObject::Destroy(old);
  SelectSkins.clear();
  SelectUITarget.clear();
  SelectUITargetColor.clear();
  SelectBallColor.clear();
  for (int i = 0; i < 4; ++i) {
    SelectSkins.push_back(skins::MakeBallTemplate(
        kNames[i], std::string("Sprites/Ball/") + kColours[i], gameObject()));
    SelectUITarget.push_back(Resources::LoadSprite(std::string("Sprites/Target/") + kColours[i]));
    // The icons are drawn in their colours already; the tint leaves them as they are.
    SelectUITargetColor.push_back(Color::white());
  }
  // The base tones the ball pictures are painted in.
  SelectBallColor = {Color::RGBA8(0x2f, 0x86, 0xff), Color::RGBA8(0x3f, 0xd3, 0x5a),
                     Color::RGBA8(0xff, 0x3b, 0x4e), Color::RGBA8(0xff, 0xd2, 0x1f)};
  BGImage = Resources::LoadSprite("Sprites/Background/game");
  BGColor = Color::white();
  _whileLine = false;
}
