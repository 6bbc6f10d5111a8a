#include "scenes/ServicesContent.h"

#include <cmath>
#include <memory>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/services/AdPresenter.h"
#include "platform/services/LocalNativePlugin.h"
#include "scenes/UiBuild.h"
#include "services/BannerView.h"
#include "services/OrvaneSDK.h"
#include "services/ServicesDump.h"
#include "services/ServicesUi.h"

namespace scenes {

using namespace engine;
using engine::services::TestAdSpec;

namespace {

// The full-screen test ad, the banner strip and the loading indicator, on one canvas above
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
  GameObject* loading = nullptr;
  Transform* spinner = nullptr;

  void ShowFullscreen(const TestAdSpec& spec) override {
    if (current_ && current_->onClose) {
      // A new ad replaces one still on screen only after that one has closed.
      auto old = current_;
      current_.reset();
      old->onClose();
    }
    current_ = std::make_shared<TestAdSpec>(spec);
    elapsed_ = 0;
    rewarded_ = false;
    title->text = spec.rewarded ? "Test Ad \xC2\xB7 Rewarded video" : "Test Ad \xC2\xB7 Interstitial";
    detail->text = spec.provider + " provider\n" + spec.unit;
    ad->SetActive(true);
    Refresh();
  }

  void SetBannerVisible(bool visible, const std::string& unit) override {
    bannerText->text = "Test banner \xC2\xB7 " + unit;
    banner->SetActive(visible);
  }

  // The stand-ins must never reach a screen that a scene load or a reset took away.
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }
  void Unregister() {
    if (engine::services::GetAdPresenter() == this) engine::services::SetAdPresenter(nullptr);
  }

  void Bind() {
    close->onClick.AddListener([this] { Close(); });
    learnMore->onClick.AddListener([this] {
      if (current_ && current_->onClick) current_->onClick();
    });
  }

  void Update() override {
    loading->SetActive(Orvane::ServicesUi::LoadUIOpen() && !current_);
    if (loading->activeSelf()) {
      spin_ += 100 * Time::unscaledDeltaTime();
      spinner->SetLocalEulerAngles({0, 0, -spin_});
    }
    if (!current_) return;
    elapsed_ += Time::deltaTime();
    if (current_->rewarded && !rewarded_ && elapsed_ >= current_->seconds) {
      rewarded_ = true;
      if (current_->onReward) current_->onReward();
    }
    const std::string& a = current_ ? current_->autoOutcome : "";
    if ((a == "success" || a == "show") && elapsed_ >= current_->seconds + 0.5f) Close();
    else if (a == "skip" && elapsed_ >= current_->seconds * 0.5f) Close();
    if (current_) Refresh();
  }

 private:
  void Refresh() {
    float left = current_->seconds - elapsed_;
    if (current_->rewarded)
      countdown->text = rewarded_ ? "Reward earned \xE2\x80\x94 close the ad"
                                  : "Reward in " + std::to_string(int(std::ceil(left))) + " s";
    else
      countdown->text = left > 0 ? "Closes in " + std::to_string(int(std::ceil(left))) + " s" : "Close the ad";
  }
  void Close() {
    if (!current_) return;
    auto s = current_;
    current_.reset();
    ad->SetActive(false);
    if (s->onClose) s->onClose();
  }

  std::shared_ptr<TestAdSpec> current_;
  float elapsed_ = 0;
  bool rewarded_ = false;
  float spin_ = 0;
};

void BuildTestAdScreen() {
  GameObject* canvas = MakeCanvas("TestAdCanvas", 1000);
  GameObject::DontDestroyOnLoad(canvas);
  auto* screen = canvas->AddComponent<TestAdScreen>();

  GameObject* ad = MakeFill(canvas, "TestAd");
  AddImage(ad, "", {0.05f, 0.06f, 0.12f, 0.97f});
  screen->ad = ad;
  screen->title = AddText(MakeRect(ad, "Title", {0.5f, 0.78f}, {0, 0}, {1000, 140}), "Test Ad", 76);
  screen->detail = AddText(MakeRect(ad, "Detail", {0.5f, 0.66f}, {0, 0}, {1000, 160}), "", 44, {0.8f, 0.85f, 1, 1});
  screen->countdown = AddText(MakeRect(ad, "Countdown", {0.5f, 0.5f}, {0, 0}, {1000, 160}), "", 64, {1, 0.9f, 0.4f, 1});
  screen->learnMore = MakeButton(ad, "LearnMore", "Sprites/UI/button_blue", {0.5f, 0.34f}, {0, 0}, {520, 150}, "Learn more", 54);
  screen->close = MakeButton(ad, "CloseButton", "Sprites/UI/close", {1, 1}, {-110, -110}, {130, 130});
  ad->SetActive(false);

  GameObject* banner = MakeRect(canvas, "TestBanner", {0.5f, 0}, {0, 80}, {1080, 160});
  AddImage(banner, "", {1, 1, 1, 1});
  screen->banner = banner;
  screen->bannerText = AddText(MakeFill(banner, "Text"), "Test banner", 42, {0.2f, 0.2f, 0.25f, 1});
  banner->SetActive(false);

  GameObject* loading = MakeFill(canvas, "LoadingOverlay");
  AddImage(loading, "", {0, 0, 0, 0.55f});
  GameObject* spin = MakeRect(loading, "loading", {0.5f, 0.5f}, {0, 60}, {160, 160});
  AddImage(spin, "Sprites/UI/circle", {1, 1, 1, 0.9f}, false);
  screen->spinner = &spin->transform();
  AddText(MakeRect(loading, "Text", {0.5f, 0.5f}, {0, -110}, {800, 100}), "Loading ad\xE2\x80\xA6", 48);
  screen->loading = loading;
  loading->SetActive(false);

  screen->Bind();
  engine::services::SetAdPresenter(screen);
}

bool installed = false;
Ref<GameObject> screenObject;

}  // namespace

void AddServiceObjects(bool banner) {
  if (!installed) {
    installed = true;
    engine::services::LocalNativePlugin::InstallDefault();
    Orvane::ServicesDump::InstallSections();
  }
  if (!screenObject) {
    BuildTestAdScreen();
    screenObject = GameObject::Find("TestAdCanvas");
  }
  GameObject* boot = GameObject::Create("OrvaneSDK");
  boot->AddComponent<Orvane::OrvaneSDK>();
  if (banner) GameObject::Create("BannerView")->AddComponent<Orvane::Ad::BannerView>();
}

}  // namespace scenes
