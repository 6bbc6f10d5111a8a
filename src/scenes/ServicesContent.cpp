#include "scenes/ServicesContent.h"

#include <cmath>
#include <memory>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Input.h"
#include "platform/ScriptCommands.h"
#include "platform/services/AdPresenter.h"
#include "platform/services/BillingKit.h"
#include "platform/services/EventLog.h"
#include "platform/services/RemoteConfig.h"
#include "services/CAd.h"
#include "services/Demo.h"
#include "platform/services/LocalNativePlugin.h"
#include "scenes/UiBuild.h"
#include "services/BannerView.h"
#include "services/BillingManager.h"
#include "services/ServicesUi.h"
#include "services/CAdOrvane.h"
#include "services/TestAdView.h"
#include "services/OrvaneSDK.h"
#include "services/ServicesDump.h"

namespace scenes {

using namespace engine;
using engine::services::TestAdSpec;

namespace {

// The full-screen test ad and the banner strip, on one canvas above
// everything else. It is the stand-ins' screen, like the overlay a real SDK draws in test mode.
class TestAdScreen : public Component, public engine::services::AdPresenter {
 public:
  GameObject* ad = nullptr;
  Text* title = nullptr;
  Text* detail = nullptr;
  Text* countdown = nullptr;
  Button* close = nullptr;
  Button* learnMore = nullptr;
  GameObject* banner = nullptr;
  Text* bannerText = nullptr;

  // Starts an ad at once, whatever is showing. The old ad's onClose runs first, and the clock and
  // the reward flag then start afresh for the new one.
  void ShowFullscreen(const TestAdSpec& spec) override {
    if (current_ && current_->onClose) {
      // A new ad replaces one still on screen only after that one has closed.
      auto old = current_;
      // Cleared before the callback, so a Close() made from inside it finds no ad and returns; the
      // local pointer keeps the old spec alive during the call.
      current_.reset();
      old->onClose();
    }
    // A copy, so the caller's spec need not outlive this call.
    current_ = std::make_shared<TestAdSpec>(spec);
    elapsed_ = 0;
    rewarded_ = false;
    title->text = spec.rewarded ? "Test Ad \xC2\xB7 Rewarded video" : "Test Ad \xC2\xB7 Interstitial";
    detail->text = spec.provider + " provider\n" + spec.unit;
    ad->SetActive(true);
    Refresh();
  }

  // Independent of the full-screen ad: the banner can be shown or hidden while an ad runs, and its
  // text is set in both cases.
  void SetBannerVisible(bool visible, const std::string& unit) override {
    bannerText->text = "Test banner \xC2\xB7 " + unit;
    banner->SetActive(visible);
  }

  // The stand-ins must never reach a screen that a scene load or a reset took away.
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }
  // Clears the presenter only if it is still this one, so a screen registered later keeps its
  // place. That also makes the second call, from destruction after disabling, do nothing.
  void Unregister() {
    if (engine::services::GetAdPresenter() == this) engine::services::SetAdPresenter(nullptr);
  }

  // To be called once, after close and learnMore are assigned; a second call would make each press
  // act twice. Learn more reports the click and leaves the ad open.
  void Bind() {
    close->onClick.AddListener([this] { Close(); });
    learnMore->onClick.AddListener([this] {
      if (current_ && current_->onClick) current_->onClick();
    });
  }

  // Runs the ad's clock. For a rewarded ad of 5 seconds the reward is given at 5, an automatic
  // "success" or "show" closes at 5.5, and a "skip" closes at 2.5, before the reward. Any other
  // outcome waits for the close button.
  void Update() override {
    if (!current_) return;
    elapsed_ += Time::deltaTime();
    if (current_->rewarded && !rewarded_ && elapsed_ >= current_->seconds) {
      rewarded_ = true;
      if (current_->onReward) current_->onReward();
    }
    // The reward callback may have ended the ad, so current_ is tested again. Mixing a string with
    // a literal makes this a temporary copy, which the reference keeps alive, so it stays valid
    // after Close() drops the spec.
    const std::string& a = current_ ? current_->autoOutcome : "";
    // The outcome can be non-empty only while there is an ad, so current_ can be dereferenced in
    // both branches.
    if ((a == "success" || a == "show") && elapsed_ >= current_->seconds + 0.5f) Close();
    else if (a == "skip" && elapsed_ >= current_->seconds * 0.5f) Close();
    // Close() or a callback may have left no ad, and Refresh() needs one.
    if (current_) Refresh();
  }

 private:
  // Seconds are rounded up, so 4.2 left reads as 5 and the count shows 1 until the time is out.
  // Needs a current ad.
  void Refresh() {
    float left = current_->seconds - elapsed_;
    if (current_->rewarded)
      countdown->text = rewarded_ ? "Reward earned \xE2\x80\x94 close the ad"
                                  : "Reward in " + std::to_string(int(std::ceil(left))) + " s";
    else
      countdown->text = left > 0 ? "Closes in " + std::to_string(int(std::ceil(left))) + " s" : "Close the ad";
  }
  // Used by the button and the automatic outcomes alike. It does not wait for the countdown, so a
  // rewarded ad closed early ends with onClose and no onReward. The state is cleared and the ad
  // hidden before onClose, so that callback can start another ad without having it hidden here.
  void Close() {
    if (!current_) return;
    auto s = current_;
    current_.reset();
    ad->SetActive(false);
    if (s->onClose) s->onClose();
  }

  // Null means no ad is running. Shared, so that a closing ad's spec can be held until its
  // callback returns.
  std::shared_ptr<TestAdSpec> current_;
  float elapsed_ = 0;
  bool rewarded_ = false;
};

// The test store's confirm dialog: the product, its price, buy or cancel.
class TestStoreDialog : public Component, public engine::services::StorePresenter {
 public:
  GameObject* dialog = nullptr;
  Text* product = nullptr;
  Text* price = nullptr;
  Button* buy = nullptr;
  Button* cancel = nullptr;

  void Bind() {
    buy->onClick.AddListener([this] { Answer("confirm"); });
    cancel->onClick.AddListener([this] { Answer("cancel"); });
  }
  // Shows the product and keeps `done` until there is an answer. With autoAnswer "player" only the
  // buttons answer; any other value is itself passed to `done` after 0.4 seconds.
  void AskConfirm(const engine::services::BillingProduct& p, const std::string& autoAnswer,
                  std::function<void(const std::string&)> done) override {
    // The earlier caller gets its "cancel" before its callback is replaced, so no purchase is left
    // without an answer. Answer() also hides the dialog, which is shown again below.
    if (done_) Answer("cancel");  // one dialog at a time
    done_ = std::move(done);
    auto_ = autoAnswer;
    waited_ = 0;
    product->text = p.LocalizedTitle + "\n" + p.LocalizedDescription;
    price->text = p.LocalizedPrice + " (test purchase, nothing is charged)";
    dialog->SetActive(true);
  }
  void Update() override {
    if (!done_ || auto_ == "player") return;
    waited_ += Time::unscaledDeltaTime();
    if (waited_ >= 0.4f) Answer(auto_);
  }
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }

 private:
  void Unregister() { engine::services::SetStorePresenter(nullptr); }
  // The callback is moved out and the member emptied before the call, so each question is answered
  // once and the callback may ask the next one. The explicit null matters because a moved-from
  // std::function has no specified state. With no question open this only hides the dialog.
  void Answer(const std::string& a) {
    dialog->SetActive(false);
    auto d = std::move(done_);
    done_ = nullptr;
    if (d) d(a);
  }
  // Non-empty exactly while a question is open; Update() and AskConfirm() both rely on that.
  std::function<void(const std::string&)> done_;
  std::string auto_;
  float waited_ = 0;
};

// The developer overlay (F12): ad state, pacing counters, last events, remote values.
class DeveloperOverlay : public Component {
 public:
  GameObject* panel = nullptr;
  Text* text = nullptr;
  // The component sits on the canvas and not on the panel it toggles, so it can still see F12
  // while the panel is hidden. The text is rebuilt every half second, and only while the panel is
  // shown.
  void Update() override {
    if (Input::GetKeyDown(KeyCode::F12)) panel->SetActive(!panel->activeSelf());
    if (!panel->activeSelf()) return;
    refresh_ -= Time::unscaledDeltaTime();
    if (refresh_ > 0) return;
    refresh_ = 0.5f;
    text->text = Describe();
  }
  // Collects the whole text afresh from the services. The mediation object may not exist yet,
  // which reads as "Ads not started", and the backup is listed only if there is one.
  static std::string Describe() {
    std::string s = "SERVICES (F12)\n";
    auto& cad = Orvane::Ad::CAd::instance();
    auto yn = [](bool b) { return std::string(b ? "yes" : "no"); };
    if (Orvane::Ad::CAdMAX* ad = cad.ad.get()) {
      Orvane::Ad::CBackUpAd* back = cad.adBack.get();
      s += "Mediation: rewarded " + yn(ad->rewardAdHas) + ", interstitial " + yn(ad->interstitialAdHas) +
           ", showing " + yn(ad->rewardShowing || ad->interstitialShowing) + "\n";
      if (back)
        s += "Native: rewarded " + yn(back->rewardAdHas) + ", interstitial " + yn(back->interstitialAdHas) +
             ", showing " + yn(back->rewardShowing || back->interstitialShowing) + "\n";
      // std::to_string gives a floating value six decimals, so 0.3 comes out as 0.300000 and is
      // cut to 0.30.
      s += "Pacing: requests " + std::to_string(ad->showAdAnywayNum) + ", AD_Level " + std::to_string(ad->AD_Level) +
           ", AD_Between " + std::to_string(ad->AD_Between) + " s, AD_Random " + std::to_string(ad->AD_Random).substr(0, 4) +
           ", BACKAD_LEVEL " + std::to_string(ad->BACKAD_LEVEL).substr(0, 4) + "\nLast ad " + ad->AD_Last_time + "\n";
    } else {
      s += "Ads not started\n";
    }
    s += "Remote:";
    for (auto& [k, v] : engine::services::RemoteConfig::Get().Current()) s += "\n  " + k + " = " + std::to_string(v);
    s += "\nLast events:";
    for (auto& e : engine::services::EventLog::Last(8)) s += "\n  " + e.service + " " + e.name;
    return s;
  }

 private:
  float refresh_ = 0;
};

// Adds the store dialog and the overlay to the ad canvas, so they live as long as it does. Both
// start hidden, with their components on the canvas itself.
void BuildStoreAndOverlay(GameObject* canvas) {
  auto* store = canvas->AddComponent<TestStoreDialog>();
  GameObject* dim = MakeFill(canvas, "TestStoreDialog");
  AddImage(dim, "", {0, 0, 0, 0.6f});
  GameObject* box = MakeRect(dim, "Box", {0.5f, 0.5f}, {0, 0}, {900, 760});
  AddImage(box, "Sprites/UI/panel");
  AddText(MakeRect(box, "Title", {0.5f, 1}, {0, -90}, {800, 110}), "Test store", 68, {0.2f, 0.1f, 0.4f, 1});
  store->product = AddText(MakeRect(box, "Product", {0.5f, 0.62f}, {0, 0}, {800, 200}), "", 50, {0.15f, 0.1f, 0.3f, 1});
  store->price = AddText(MakeRect(box, "Price", {0.5f, 0.42f}, {0, 0}, {800, 100}), "", 40, {0.3f, 0.25f, 0.45f, 1});
  store->buy = MakeButton(box, "BuyButton", "Sprites/UI/button_green", {0.5f, 0}, {-200, 130}, {360, 140}, "Buy", 56);
  store->cancel = MakeButton(box, "CancelButton", "Sprites/UI/button_red", {0.5f, 0}, {200, 130}, {360, 140}, "Cancel", 56);
  store->dialog = dim;
  store->Bind();
  dim->SetActive(false);
  // Registered once the widgets are in place, since AskConfirm() writes to them straight away.
  engine::services::SetStorePresenter(store);

  auto* overlay = canvas->AddComponent<DeveloperOverlay>();
  // Positions are those of the rectangle's centre: 470 less half of 900 leaves 20 at the left, and
  // 720 less half of 1400 leaves 20 at the top.
  GameObject* panel = MakeRect(canvas, "DeveloperOverlay", {0, 1}, {470, -720}, {900, 1400});
  AddImage(panel, "", {0, 0, 0, 0.78f}, false);
  // Beneath the test ads and the store dialog, which its buttons open.
  panel->transform().SetAsFirstSibling();
  // The text ends 946 below the panel's top, which leaves 454 at the bottom. The highest row of
  // buttons reaches up to 430, so a taller text would run into it.
  overlay->text = AddText(MakeRect(panel, "Text", {0.5f, 1}, {0, -485}, {852, 922}), "", 30, {0.7f, 1, 0.7f, 1},
                          TextAlign::UpperLeft);
  overlay->panel = panel;
  // The ad test controls, so a developer can see each ad and its answer on demand: the facade's
  // providers on the first row, the test provider on the second.
  auto* demo = panel->AddComponent<Demo>();
  demo->_text = AddText(MakeRect(panel, "DemoScore", {1, 1}, {-130, -45}, {240, 60}), "", 34, {1, 0.9f, 0.4f, 1});
  MakeButton(panel, "TestRewarded", "Sprites/UI/button_blue", {0.25f, 0}, {0, 370}, {400, 120}, "Rewarded", 44)
      ->onClick.AddListener([demo] { demo->ShowRewardAd(); });
  MakeButton(panel, "TestInterstitial", "Sprites/UI/button_blue", {0.75f, 0}, {0, 370}, {400, 120}, "Interstitial", 44)
      ->onClick.AddListener([demo] { demo->ShowAdAnyway(); });
  // A second Demo, so that setting its provider leaves the first one's alone.
  auto* testDemo = panel->AddComponent<Demo>();
  // Made on first use: a provider stores the time of the last ad when it is created, which
  // would pace the real interstitials.
  auto useTestProvider = [testDemo] {
    // Static, so both buttons share one provider and it outlives the canvas. The Demo gets only a
    // plain pointer and does not own it.
    static std::unique_ptr<Orvane::Ad::CAdOrvane> testProvider;
    if (!testProvider) testProvider = std::make_unique<Orvane::Ad::CAdOrvane>();
    testDemo->provider = testProvider.get();
    return testDemo;
  };
  MakeButton(panel, "TestProviderRewarded", "Sprites/UI/button_green", {0.25f, 0}, {0, 230}, {400, 120},
             "Test ad: rewarded", 40)
      ->onClick.AddListener([useTestProvider] { useTestProvider()->ShowRewardAd(); });
  MakeButton(panel, "TestProviderInterstitial", "Sprites/UI/button_green", {0.75f, 0}, {0, 230}, {400, 120},
             "Test ad: interstitial", 40)
      ->onClick.AddListener([useTestProvider] { useTestProvider()->ShowAdAnyway(); });
  MakeButton(panel, "TestToast", "Sprites/UI/button_blue", {0.17f, 0}, {0, 90}, {270, 120}, "Toast", 40)
      ->onClick.AddListener([demo] { demo->OpenTipsView("Score"); });
  MakeButton(panel, "TestSound", "Sprites/UI/button_blue", {0.5f, 0}, {0, 90}, {270, 120}, "Sound", 40)
      ->onClick.AddListener([demo] { demo->PlayMusic(); });
  // A purchase of the catalogue's first product through the test store (nothing is charged):
  // the confirm dialog and the grant, on demand.
  MakeButton(panel, "TestPurchase", "Sprites/UI/button_blue", {0.83f, 0}, {0, 90}, {270, 120}, "Purchase", 40)
      ->onClick.AddListener([] {
        // Looked up at the press, not when the panel is built, so the check below sees the store's
        // state at that moment.
        Orvane::BillingManager* store = Orvane::BillingManager::Instance();
        // The empty check also guards front(), which must not be called on an empty list.
        if (!store->isInit() || store->_IBList.empty()) {
          Orvane::ServicesUi::Toast("The test store is not ready");
          return;
        }
        store->BuyProduct(store->_IBList.front().Id, [](bool ok) {
          Orvane::ServicesUi::Toast(ok ? "Test purchase done" : "Test purchase not made");
        });
      });
  panel->SetActive(false);
}

// Builds the whole canvas and registers both presenters. It does not check for an existing canvas;
// AddServiceObjects() does that before calling.
void BuildTestAdScreen() {
  GameObject* canvas = MakeCanvas("TestAdCanvas", 1000);
  GameObject::DontDestroyOnLoad(canvas);
  auto* screen = canvas->AddComponent<TestAdScreen>();

  GameObject* ad = MakeFill(canvas, "TestAd");
  AddImage(ad, "", {0.05f, 0.06f, 0.12f, 1});
  screen->ad = ad;
  screen->title = AddText(MakeRect(ad, "Title", {0.5f, 0.78f}, {0, 0}, {1000, 140}), "Test Ad", 76);
  screen->detail = AddText(MakeRect(ad, "Detail", {0.5f, 0.66f}, {0, 0}, {1000, 160}), "", 44, {0.8f, 0.85f, 1, 1});
  screen->countdown = AddText(MakeRect(ad, "Countdown", {0.5f, 0.5f}, {0, 0}, {1000, 160}), "", 64, {1, 0.9f, 0.4f, 1});
  screen->learnMore = MakeButton(ad, "LearnMore", "Sprites/UI/button_blue", {0.5f, 0.34f}, {0, 0}, {520, 150}, "Learn more", 54);
  screen->close = MakeButton(ad, "CloseButton", "Sprites/UI/close", {1, 1}, {-110, -110}, {130, 130});
  ad->SetActive(false);

  // Centred 80 above the bottom edge and 160 high, so the strip rests exactly on the edge.
  GameObject* banner = MakeRect(canvas, "TestBanner", {0.5f, 0}, {0, 80}, {1080, 160});
  AddImage(banner, "", {1, 1, 1, 1});
  screen->banner = banner;
  screen->bannerText = AddText(MakeFill(banner, "Text"), "Test banner", 42, {0.2f, 0.2f, 0.25f, 1});
  banner->SetActive(false);


  // The test provider's ad: the tester answers it with its buttons.
  auto* view = canvas->AddComponent<Orvane::Util::TestAdView>();
  // A separate full-screen ad with its own view; TestAdScreen neither shows nor closes it.
  GameObject* bg = MakeFill(canvas, "TestAdView");
  AddImage(bg, "", {0.1f, 0.05f, 0.15f, 1});
  AddText(MakeRect(bg, "Title", {0.5f, 0.72f}, {0, 0}, {1000, 220}), "Test Ad \xC2\xB7 Test provider\nAnswer it below", 64);
  view->bg = bg;
  Button* success = MakeButton(bg, "RewardSuccess", "Sprites/UI/button_green", {0.5f, 0.48f}, {0, 0}, {640, 150}, "Reward", 54);
  Button* fail = MakeButton(bg, "RewardFail", "Sprites/UI/button_red", {0.5f, 0.38f}, {0, 0}, {640, 150}, "No reward", 54);
  Button* interClose = MakeButton(bg, "InterClose", "Sprites/UI/button_blue", {0.5f, 0.43f}, {0, 0}, {640, 150}, "Close", 54);
  success->onClick.AddListener([view] { view->RewardAdSuccess(); });
  fail->onClick.AddListener([view] { view->RewardAdFail(); });
  interClose->onClick.AddListener([view] { view->InterClose(); });
  view->rewardSuccess = success->gameObject();
  view->rewardFail = fail->gameObject();
  view->interClose = interClose->gameObject();
  bg->SetActive(false);

  // Needs both buttons assigned, and comes before registration so that the first ad shown can
  // already be closed.
  screen->Bind();
  engine::services::SetAdPresenter(screen);
  BuildStoreAndOverlay(canvas);
}

// Guards the installs that are made once per process. It is kept apart from screenObject because
// the canvas may have to be built again while the installs stay.
bool installed = false;
Ref<GameObject> screenObject;

}  // namespace

// Called with `banner` true, it also creates the banner object. The canvas is shared between
// calls, while the SDK object is created anew on each one.
void AddServiceObjects(bool banner) {
  if (!installed) {
    installed = true;
    engine::services::LocalNativePlugin::InstallDefault();
    Orvane::ServicesDump::InstallSections();
    // F12 for scripts and screenshots, which have no keyboard.
    engine::ScriptCommands::Add("overlay", "overlay on|off", [](const engine::ScriptCall& c) -> std::string {
      // An empty result means success; any other text is the message for the script. The canvas is
      // looked up when the command runs, so the command also works on one built later.
      if (c.args.size() != 1 || (c.args[0] != "on" && c.args[0] != "off")) return "overlay takes on or off";
      GameObject* panel = screenObject ? screenObject->FindChild("DeveloperOverlay") : nullptr;
      if (!panel) return "no developer overlay in this scene";
      panel->SetActive(c.args[0] == "on");
      return "";
    });
  }
  if (!screenObject) {
    BuildTestAdScreen();
    // BuildTestAdScreen() returns nothing, so the canvas is found by name; this must match the
    // name given to MakeCanvas() there.
    screenObject = GameObject::Find("TestAdCanvas");
  }
  GameObject* boot = GameObject::Create("OrvaneSDK");
  boot->AddComponent<Orvane::OrvaneSDK>();
  if (banner) GameObject::Create("BannerView")->AddComponent<Orvane::Ad::BannerView>();
}

}  // namespace scenes
