#include "board/ColourSymbols.h"

#include <string>

#include "board/AssetConfig.h"
#include "board/BoardRules.h"
#include "board/CellVocabulary.h"
#include "board/GameControl.h"
#include "platform/Renderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "skins/BallTemplate.h"
#include "toolutil/AssistSettings.h"

using engine::GameObject;

namespace {
const char* const kSymbol = "Symbol";
const char* const kFiles[4] = {"Sprites/Symbol/blue", "Sprites/Symbol/green", "Sprites/Symbol/red",
                               "Sprites/Symbol/yellow"};
// Over the ball's picture and the cross ball's overlay, under the ice laid over the cell.
constexpr int kBallOrder = 1;
}  // namespace

engine::Sprite ColourSymbols::SymbolOf(CubeColor colour) {
  if (!IsBallColor(colour)) return {};
  return engine::Resources::LoadSprite(kFiles[size_t(colour)]);
}

void ColourSymbols::Awake() {
  for (int i = 0; i < 4; ++i) sprites_[size_t(i)] = SymbolOf(CubeColor(i));
}

void ColourSymbols::LateUpdate() {
  if (!assist::SymbolsOn()) {
    // Switched off: every symbol goes once, pooled balls' too (they come back as they left),
    // and the frames after that cost nothing.
    if (anyShown_) {
      for (const auto& s : made_)
        if (GameObject* g = s.get()) g->SetActive(false);
      anyShown_ = false;
    }
    return;
  }
  anyShown_ = true;
  SyncBalls(true);
  SyncTargets(true);
}

void ColourSymbols::SyncBalls(bool on) {
  GameControl* gc = gameObject()->GetComponent<GameControl>();
  if (!gc || !gc->Map) return;
  for (auto& [obj, rec] : *gc->Map) {
    if (!obj || !rec) continue;
    GameObject* cube = obj->FindChild("_Cube");
    if (!cube) continue;
    GameObject* sym = cube->FindChild(kSymbol);
    const rules::Cell cell = rules::CellOf(*rec);
    const bool wanted = on && (cell.kind == rules::Kind::Plain || cell.kind == rules::Kind::Cross) &&
                        IsBallColor(cell.colour);
    if (!wanted) {
      if (sym && sym->activeSelf()) sym->SetActive(false);
      continue;
    }
    auto* picture = cube->GetComponent<engine::MeshRenderer>();
    if (!sym) {
      sym = GameObject::Create(kSymbol, cube);
      auto* sr = sym->AddComponent<engine::SpriteRenderer>();
      const float side = (picture ? picture->size.x : skins::kBallMeshSize) * kBallShare;
      sr->size = {side, side};
      sr->sortingOrder = kBallOrder;
      made_.push_back(sym);
    }
    auto* sr = sym->GetComponent<engine::SpriteRenderer>();
    if (!sr) continue;
    // A record's colour can change under a ball that stays (the swap booster reuses objects).
    sr->sprite = sprites_[size_t(cell.colour)];
    // Dimmed with the ball while a chain of another colour is drawn.
    sr->color.a = picture ? picture->sharedMaterial().color.a : 1.f;
    if (!sym->activeSelf()) sym->SetActive(true);
  }
}

void ColourSymbols::SyncTargets(bool on) {
  AssetConfig* cfg = AssetConfig::instance();
  GameObject* tiles = cfg ? cfg->BallTargetUI_Parent : nullptr;
  if (!tiles) return;
  for (GameObject* tile : tiles->children()) {
    int colour = -1;
    for (size_t i = 0; i < CellVocabulary::ColourNames.size(); ++i)
      if (tile->name() == CellVocabulary::ColourNames[i]) colour = int(i);
    if (colour < 0) continue;
    GameObject* badge = tile->FindChild(kSymbol);
    if (!on) {
      if (badge && badge->activeSelf()) badge->SetActive(false);
      continue;
    }
    if (!badge) {
      badge = GameObject::Create(kSymbol, tile);
      auto* rt = badge->AddComponent<engine::RectTransform>();
      // On the icon's ball, as on the board's balls.
      rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
      rt->anchoredPosition = {0, 0};
      rt->sizeDelta = {kTargetBadge, kTargetBadge};
      auto* img = badge->AddComponent<engine::Image>();
      img->sprite = sprites_[size_t(colour)];
      img->raycastTarget = false;
      made_.push_back(badge);
    }
    if (!badge->activeSelf()) badge->SetActive(true);
  }
}
