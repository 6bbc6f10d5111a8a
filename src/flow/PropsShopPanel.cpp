/*
 * Sells the booster named by PropsType, for coins or for a rewarded video. PropsButton opens the
 * panel and calls Init, which sets the type and the picture; the two buttons then act on that
 * type. Both ways end in PropsButton's UpdatePropsCount, which stores the new count, and then
 * close the shop. The money line is refreshed whenever the panel is enabled.
 */
#include "flow/PropsShopPanel.h"

#include <cstdio>

#include "flow/CurrencyManager.h"
#include "flow/PanelAds.h"
#include "flow/PropsButton.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Graphic.h"
#include "toolutil/LocalData.h"
#include "toolutil/TipsView.h"

using engine::GameObject;

std::string PropsShopPanel::MoneyText(double coins) {
  char buf[32];
  // Nine significant digits without trailing zeros: 150 gives "150" and 12.5 gives "12.5", while
  // 1234567890 turns into "1.23456789e+09". The longest result fits the buffer easily.
  std::snprintf(buf, sizeof buf, "%.9g", coins);
  return buf;
}

std::string PropsShopPanel::AdPosition(GameModel m) {
  switch (m) {
    case GameModel::Around: return "Props:Around";
    case GameModel::SameColRow: return "Props:SameColRow";
    case GameModel::Swap: return "Props:Swap";
    default: return "Props:";
  }
}

void PropsShopPanel::OnEnable() {
  UITemplate::OnEnable();
  ShowMoney();
}

void PropsShopPanel::Start() {
  UITemplate::Start();
  if (!Icon) Icon = gameObject()->FindChild("Panel/Icon");
  GameObject* self = gameObject();
  if (GameObject* buy = self->FindChild("Panel/buy"))
    if (auto* b = buy->GetComponent<engine::Button>()) b->onClick.AddListener([this] { BuyProps(); });
  if (GameObject* ad = self->FindChild("Panel/ad"))
    if (auto* b = ad->GetComponent<engine::Button>()) b->onClick.AddListener([this] { AdProps(); });
}

void PropsShopPanel::ShowMoney() {
  GameObject* line = gameObject()->FindChild("Panel/MoneyUI/moneyText");
  auto* text = line ? line->GetComponent<engine::Text>() : nullptr;
  if (!text) return;
  // The stored amount: the wallet of this scene writes every change through at once.
  text->text = MoneyText(engine::PlayerPrefs::GetDouble(LocalData::MoneyCount, 0.0));
}

void PropsShopPanel::Init(GameModel gameModel) {
  // Looked up here as well as in Start, so Init does not depend on Start having run.
  if (!Icon) Icon = gameObject()->FindChild("Panel/Icon");
  PropsType = gameModel;
  const PropsButton::Kind* kind = PropsButton::KindOf(gameModel);
  if (!Icon || !kind) return;
  // The label "addOne" is a child of Icon too and goes dark with the pictures, so it is switched
  // on again afterwards.
  for (GameObject* c : Icon->children()) c->SetActive(false);
  GameObject* addOne = Icon->FindChild("addOne");
  if (addOne) addOne->SetActive(true);
  if (GameObject* pic = Icon->FindChild(kind->icon)) pic->SetActive(true);
  if (auto* t = addOne ? addOne->GetComponent<engine::Text>() : nullptr)
    t->text = "+" + std::to_string(kind->pack);
}

void PropsShopPanel::BuyProps() {
  const PropsButton::Kind* kind = PropsButton::KindOf(PropsType);
  if (!kind) return;
  // The pack is handed out only after the wallet has accepted the charge; a refusal leaves the
  // count alone and the shop open.
  if (!CurrencyManager::instance()->SubMoneyCount(kPackPrice)) {
    TipsView::Instance()->OpenTipsView("There is no money to buy");
    return;
  }
  PropsButton::instance()->UpdatePropsCount(PropsType, kind->pack);
  Close();
}

void PropsShopPanel::AdProps() {
  // Copied now because Init may change PropsType before the video ends; the reward goes to the
  // booster that was asked for.
  const GameModel type = PropsType;
  engine::Ref<PropsShopPanel> self(this);
  // One booster for the video, whatever the pack; a skipped or missing ad gives nothing and
  // the shop stays open.
  PanelAds::ShowRewardAd("GameScene", AdPosition(type),
                         [self, type] {
                           // After the scene has gone there is no bar to fill: asking for one
                           // would make an empty one and store its count over the player's.
                           PropsShopPanel* p = self.get();
                           if (!p) return;
                           PropsButton::instance()->UpdatePropsCount(type, 1);
                           p->Close();
                         },
                         nullptr, nullptr);
}

void PropsShopPanel::Close() {
  // The reward may arrive after the player has closed the shop, so a panel already hidden is not
  // closed again.
  if (gameObject()->activeSelf()) UITemplate::Close();
}

ORBLINK_INSPECT_PANEL(PropsShopPanel);
