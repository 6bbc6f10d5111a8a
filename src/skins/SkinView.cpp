/*
 * Finds the shop's buttons and pages in the scene tree and switches what they show. Build must run
 * first, because ShowPageView and UpdateSkinView work from the lists and the name map it fills.
 * _preView and _topBtn remember the open tab, so a switch only has to undo that one. Showing a
 * skin as selected also hands its page to SkinSwitch, which makes this the point where a shop
 * choice reaches the game scene.
 */
#include "skins/SkinView.h"

#include <cassert>

#include "platform/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "services/CountedEvents.h"
#include "skins/SkinSwitch.h"

using namespace engine;

namespace {

void SetTabSprite(Button* b, const std::vector<Sprite>& sprites, int which) {
  if (!b || which >= int(sprites.size())) return;
  if (auto* img = b->gameObject()->GetComponent<Image>()) img->sprite = sprites[size_t(which)];
}

// A tab button drawn last sits on top of its neighbours.
void ToEnd(GameObject* g) {
  if (g) g->transform().SetAsLastSibling();
}
void ToFront(GameObject* g) {
  if (g) g->transform().SetAsFirstSibling();
}

}  // namespace

void SkinView::Build() {
  AllBtns = gameObject()->FindChild("Btns");
  AllPages = gameObject()->FindChild("AllPage");
  // Cleared before the search, so a repeated Build adds no duplicates and a failed one leaves the
  // lists empty.
  Btnlist.clear();
  Pagelist.clear();
  SkinPageList.clear();
  SkinPageDict.clear();
  if (!AllBtns || !AllPages) {
    Log::Error("SkinView: the shop has no \"Btns\" or \"AllPage\"");
    return;
  }
  for (GameObject* c : AllBtns->children())
    if (auto* b = c->GetComponent<Button>()) Btnlist.push_back(b);
  for (GameObject* tab : AllPages->children()) {
    Pagelist.push_back(tab);
    for (GameObject* page : tab->children()) {
      SkinPageList.push_back(page);
      SkinPageDict[page->name()] = page;
    }
  }
  // Takes the first tab as the open one without activating it or changing sprites; the scene is
  // expected to start that way.
  _preView = Pagelist.empty() ? nullptr : Pagelist.front();
  _topBtn = Btnlist.empty() ? nullptr : Btnlist.front();
  if (_topBtn) ToEnd(_topBtn->gameObject());
}

int SkinView::ShownTab() const {
  for (size_t i = 0; i < Pagelist.size(); ++i)
    if (Pagelist[i] == _preView) return int(i);
  return -1;
}

void SkinView::ShowPageView(int index) {
  // An index must have both a page and a button. Passing this also proves that Build found
  // AllPages, which is used unchecked below.
  if (index < 0 || index >= int(Pagelist.size()) || index >= int(Btnlist.size())) return;
  // The old tab is put away before the new one is shown. When both are the same, the page still
  // ends active and its button on top with sprite 0; the reverse order would leave it hidden.
  if (_preView) _preView->SetActive(false);
  GameObject* page = Pagelist[size_t(index)];
  page->SetActive(true);
  if (_topBtn) {
    ToFront(_topBtn->gameObject());
    SetTabSprite(_topBtn, BtnSprites, 1);
  }
  Button* btn = Btnlist[size_t(index)];
  ToEnd(btn->gameObject());
  SetTabSprite(btn, BtnSprites, 0);
  _preView = page;
  _topBtn = btn;
  // All tabs share one scroll area, so its content is swapped and the movement and position left
  // by the previous tab are reset.
  if (auto* scroll = AllPages->GetComponent<ScrollRect>()) {
    scroll->content = page->GetComponent<RectTransform>();
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1);
  }
}

void SkinView::UpdateSkinView(const std::string& _skinName, const PageState& pageState) {
  auto it = SkinPageDict.find(_skinName);
  if (it == SkinPageDict.end()) return;
  GameObject* page = it->second;
  GameObject* check = page->FindChild("check");
  GameObject* comfirm = page->FindChild("Comfirm");
  GameObject* buy = page->FindChild("buy");
  // Shows one of the three widgets and hides the others; if the wanted one is missing, all are
  // hidden.
  auto show = [&](GameObject* which) {
    for (GameObject* g : {check, comfirm, buy})
      if (g) g->SetActive(g == which);
  };
  if (pageState.Select) {
    show(check);
    SkinSwitch::EnsureDefault()->SetCubeColor(page);
    // The selection shown while the shop sets up is the player's old one, not a change.
    if (IsInit) Orvane::Analytics::CashOutCheck::ChangerSkinEV::Instance().addTime(1);
    // Set by the first selection shown, so the one restored at start-up is not counted and the
    // next one is.
    IsInit = true;
  } else if (pageState.Comfirm) {
    show(comfirm);
  } else if (pageState.Buy) {
    show(buy);
  }
}
