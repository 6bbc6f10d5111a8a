/*
 * Passes test ads and banners to the one installed presenter, or runs an ad's callbacks from a
 * timer when there is none.
 */
#include "platform/services/AdPresenter.h"

#include <memory>

#include "platform/services/ServiceHost.h"

namespace engine::services {

namespace {
AdPresenter* presenter = nullptr;
}

void SetAdPresenter(AdPresenter* p) { presenter = p; }
AdPresenter* GetAdPresenter() { return presenter; }

void PlayTestAd(const TestAdSpec& spec) {
  if (presenter) {
    presenter->ShowFullscreen(spec);
    return;
  }
  // The timer can outlast the caller's spec, so it shares a copy. A skipped 5-second ad closes
  // after 2.5 seconds, unrewarded.
  auto s = std::make_shared<TestAdSpec>(spec);
  bool skip = s->autoOutcome == "skip";
  float at = skip ? s->seconds * 0.5f : s->seconds;
  After(at, [s, skip] {
    if (!skip && s->rewarded && s->onReward) s->onReward();
    if (s->onClose) s->onClose();
  });
}

void ShowTestBanner(bool visible, const std::string& unit) {
  if (presenter) presenter->SetBannerVisible(visible, unit);
}

}  // namespace engine::services
