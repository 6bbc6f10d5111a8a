/*
 * Keeps the chosen skin's models, icons, colours and background in one object that outlives scene
 * changes. The choice arrives either from a shop page through SetCubeColor or from the catalogue
 * through SelectByName; both fill the same Select fields, get ball models from ModelsOf and pass
 * the background to TakeBackground. EnsureDefault creates the object when none is alive and loads
 * the stored choice.
 */
#include "skins/SkinSwitch.h"

#include <cassert>
#include <string>

#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Graphic.h"
#include "skins/BallTemplate.h"
#include "skins/SkinCatalogue.h"

using namespace engine;

namespace {
const char* kNames[4] = {"Blue", "Green", "Red", "Yellow"};
}

SkinSwitch* SkinSwitch::EnsureDefault() {
  if (SkinSwitch* s = instance.get()) return s;
  GameObject* go = GameObject::Create("SkinSwitch");
  GameObject::DontDestroyOnLoad(go);
  auto* s = go->AddComponent<SkinSwitch>();
  instance = s;
  if (!s->SelectByName(StoredSelection())) s->LoadDefaultSkin();
  return s;
}

// Walks the whole catalogue without stopping, so if P1_Skin2 and P2_Skin0 both hold 2, P2_Skin0 is
// returned.
std::string SkinSwitch::StoredSelection() {
  std::string chosen = skins::Catalogue().front().name;
  for (const skins::SkinEntry& e : skins::Catalogue())
    if (PlayerPrefs::HasKey(e.name) && PlayerPrefs::GetInt(e.name) == 2) chosen = e.name;
  return chosen;
}

void SkinSwitch::Awake() {
  if (!instance) instance = this;
  // The callback looks up instance each time it runs instead of holding this, so it reports "null"
  // once the object is gone.
  Inspect::SetSection("skin", [] {
    SkinSwitch* s = instance.get();
    return s ? "\"" + s->SelectName + "\"" : std::string("null");
  });
}

void SkinSwitch::OnDestroy() {
  // A second SkinSwitch that never became the instance must not take the living one's section
  // away.
  if (instance.get() == this) {
    instance = nullptr;
    Inspect::RemoveSection("skin");
  }
}

// The returned reference points into the map and stays valid as other skins are added, since
// std::map does not move its elements. An unknown name is stored with an empty list.
const std::vector<GameObject*>& SkinSwitch::ModelsOf(const std::string& name) {
  auto it = AllPageSkinPrefabs.find(name);
  if (it != AllPageSkinPrefabs.end()) return it->second;
  std::vector<GameObject*> models;
  std::string folder = skins::AssetFolderOf(name);
  if (!folder.empty()) {
    // Skins sharing a folder share its models: one set of templates per folder.
    for (auto& [other, otherModels] : AllPageSkinPrefabs)
      if (skins::AssetFolderOf(other) == folder) return AllPageSkinPrefabs[name] = otherModels;
    // Reached only by the first skin of a folder: once P1_Skin0 has its models, P1_Skin3 takes the
    // same pointers. The templates are children of this object and so live as long as it does.
    std::vector<std::string> paths = skins::LookOf(name).balls;
    for (size_t i = 0; i < paths.size(); ++i)
      models.push_back(skins::MakeBallTemplate(i < 4 ? kNames[i] : "Ball", paths[i], gameObject()));
    if (paths.size() < 4) Log::Error("SkinSwitch: " + folder + " holds fewer than four ball models");
  }
  return AllPageSkinPrefabs[name] = std::move(models);
}

bool SkinSwitch::SelectByName(const std::string& name) {
  // Checked before any field is written, so a refused name leaves the current skin whole; LookOf
  // also asserts that the name is known.
  if (!skins::FindSkin(name)) return false;
  skins::SkinLook look = skins::LookOf(name);
  SelectName = name;
  SelectSkins = ModelsOf(name);
  SelectUITarget.clear();
  SelectUITargetColor.clear();
  for (const std::string& t : look.targets) {
    SelectUITarget.push_back(Resources::LoadSprite(t));
    // The icons are drawn in their colours already; the tint leaves them as they are.
    SelectUITargetColor.push_back(Color::white());
  }
  SelectBallColor = look.ballColors;
  TakeBackground(!look.bgImage.empty(), look.bgImage.empty() ? Sprite{} : Resources::LoadSprite(look.bgImage),
                 look.bgColor);
  return true;
}

void SkinSwitch::SetCubeColor(GameObject* _skinPage) {
  if (!_skinPage) return;
  const std::string& name = _skinPage->name();
  if (!skins::FindSkin(name)) {
    Log::Error("SkinSwitch: \"" + name + "\" is not a skin of the catalogue; the board keeps its skin");
    return;
  }
  SelectName = name;
  SelectSkins = ModelsOf(name);
  SelectBallColor = skins::LookOf(name).ballColors;
  SelectUITarget.clear();
  SelectUITargetColor.clear();
  if (GameObject* icons = _skinPage->FindChild("Skins")) {
    for (GameObject* c : icons->children()) {
      // Sprite and tint are added together, so both lists keep matching indexes when a child has
      // no Image.
      if (auto* img = c->GetComponent<Image>()) {
        SelectUITarget.push_back(img->sprite);
        SelectUITargetColor.push_back(img->color);
      }
    }
  }
  GameObject* bg = _skinPage->FindChild("BG");
  if (!bg) return;
  // The presence of "Mask" decides between picture and plain colour, even if no Image is found
  // under it.
  if (GameObject* mask = bg->FindChild("Mask")) {
    Image* pic = !mask->children().empty() ? mask->children().front()->GetComponent<Image>() : nullptr;
    TakeBackground(true, pic ? pic->sprite : Sprite{}, Color::white());
    return;
  }
  Image* plain = !bg->children().empty() ? bg->children().front()->GetComponent<Image>() : nullptr;
  TakeBackground(false, Sprite{}, plain ? plain->color : Color::white());
}

// For a picture, BGColor keeps its earlier value, so BGImage has to be looked at first. Colours
// are compared exactly: {0, 0, 0, 1} switches to white chain lines, and {1, 1, 1, 1} is replaced
// by kWhiteBackground, while a near white is kept as given.
void SkinSwitch::TakeBackground(bool isImage, const Sprite& image, Color colour) {
  if (isImage) {
    BGImage = image;
    _whileLine = false;
    return;
  }
  BGImage = Sprite{};
  BGColor = colour;
  _whileLine = colour == Color{0, 0, 0, 1};
  if (colour == Color{1, 1, 1, 1}) BGColor = kWhiteBackground;
}

void SkinSwitch::LoadDefaultSkin() {
  bool ok = SelectByName(skins::Catalogue().front().name);
  assert(ok && "the catalogue's first skin is always known");
  (void)ok;
}
