/*
 * Connects the shop's widgets to the stored skin states. Start has the view find its pages, lets
 * viewData load and show each state, then attaches the button listeners. Taps end in OnClickBtn or
 * BuyOnClickBtn, and each change goes through viewData.SetSkinData, which stores it and redraws
 * the page through the UpdateSkinView callback. _prePageName remembers the selected skin, so that
 * it can be turned back into a merely owned one.
 */
#include "skins/SkinManager.h"

#include "flow/MS_BtnMgr.h"
#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/ui/Graphic.h"
#include "toolutil/TipsView.h"

using namespace engine;

ORBLINK_INSPECT_PANEL(SkinManager);

namespace {


// The cast drops the decimals: 250 shows as "250", where to_string on the float would give
// "250.000000".
std::string Plain(float price) { return std::to_string(static_cast<long long>(price)); }

}  // namespace

void SkinManager::Start() {
  skinView = gameObject()->GetComponent<SkinView>();
  if (!skinView) {
    Log::Error("SkinManager: no SkinView beside it; the shop stays empty");
    return;
  }
  // Build has to come before viewData.Init, which walks the page list that Build fills.
  skinView->Build();
  SkinView* view = skinView;
  UpdateSkinView = [view](const std::string& name, const PageState& state) { view->UpdateSkinView(name, state); };
  viewData.Init(*skinView, UpdateSkinView);

  Ref<SkinManager> self(this);
  const auto& tabs = skinView->GetBtnlist();
  for (size_t i = 0; i < tabs.size(); ++i)
    tabs[i]->onClick.AddListener([self, i] { if (self) self->ShowSkinView(int(i)); });

  for (GameObject* page : skinView->GetSkinPageList()) {
    // The page's object name serves as store key and price key, and the listeners keep their own
    // copy of it.
    std::string name = page->name();
    if (auto* b = page->GetComponent<Button>()) b->onClick.AddListener([self, name] { if (self) self->OnCardClick(name); });
    if (GameObject* c = page->FindChild("Comfirm"))
      if (auto* b = c->GetComponent<Button>()) b->onClick.AddListener([self, name] { if (self) self->OnClickBtn(name); });
    if (GameObject* c = page->FindChild("buy")) {
      if (auto* b = c->GetComponent<Button>()) b->onClick.AddListener([self, name] { if (self) self->BuyOnClickBtn(name); });
      if (GameObject* t = c->FindChild("Text"))
        if (auto* text = t->GetComponent<Text>()) text->text = Plain(GetSubMoney(name));
    }
  }
  // Without this the first selection would not know which skin to demote, and two would stay
  // stored as selected.
  _prePageName = viewData._PreSelectName;
}

void SkinManager::ShowSkinView(int index) {
  if (skinView) skinView->ShowPageView(index);
}

// Does not check ownership itself; OnCardClick and BuyOnClickBtn do so before calling.
void SkinManager::OnClickBtn(const std::string& _skinName) {
  if (_skinName == _prePageName) return;  // already selected: nothing moves, nothing is counted
  viewData.SetSkinData(_skinName, 2, UpdateSkinView);
  if (!_prePageName.empty()) viewData.SetSkinData(_prePageName, 1, UpdateSkinView);
  _prePageName = _skinName;
}

void SkinManager::OnCardClick(const std::string& _skinName) {
  auto it = viewData.SkinPageDict.find(_skinName);
  if (it == viewData.SkinPageDict.end()) return;
  // A selected skin has neither flag set, so tapping its card does nothing.
  if (it->second.Comfirm) OnClickBtn(_skinName);
  else if (it->second.Buy) BuyOnClickBtn(_skinName);
}

void SkinManager::BuyOnClickBtn(const std::string& _skinName) {
  auto it = viewData.SkinPageDict.find(_skinName);
  // Only a skin that is not owned is for sale: a second tap on a page whose buy button is
  // still on its way out must not charge again.
  if (it == viewData.SkinPageDict.end() || !it->second.Buy) return;
  if (MS_BtnMgr::instance()->SubMoneyCount(GetSubMoney(_skinName))) {
    // Selecting also clears the Buy flag, which is what makes the check above stop a second
    // charge.
    OnClickBtn(_skinName);
  } else {
    TipsView::Instance()->OpenTipsView("There is no money to buy");
  }
}

// "P2_Skin3" is cut to "P2" and costs 500. Text other than P2 or P3 gets the first tab's price.
float SkinManager::GetSubMoney(const std::string& _skinName) {
  std::string tab = _skinName.substr(0, _skinName.find('_'));
  if (tab == "P2") return SkinMoney[1];
  if (tab == "P3") return SkinMoney[2];
  return SkinMoney[0];
}
