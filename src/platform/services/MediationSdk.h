#pragma once
// The ad mediation SDK as the game's mediation provider sees it: initialise once, then per ad
// unit load / ready / show with events delivered later on the main thread, and a banner. The
// desktop stand-in LocalMediationSdk loads after a delay with a fill rate and scripted failures
// and shows a full-screen test ad; it records every call it is sent.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::services {

struct AdInfo {
  std::string adUnitId;
  std::string networkName = "TestNetwork";
  double revenue = 0;
};
struct AdErrorInfo {
  int code = 0;
  std::string message;
};

class MediationSdk {
 public:
  using UnitHandler = std::function<void(const std::string& unit, const AdInfo&)>;
  using ErrorHandler = std::function<void(const std::string& unit, const AdErrorInfo&)>;
  using DisplayErrorHandler =
      std::function<void(const std::string& unit, const AdErrorInfo&, const AdInfo&)>;
  struct RewardedEvents {
    UnitHandler loaded, displayed, clicked, revenuePaid, hidden, receivedReward;
    ErrorHandler loadFailed;
    DisplayErrorHandler displayFailed;
  };
  struct InterstitialEvents {
    UnitHandler loaded, displayed, clicked, hidden;
    ErrorHandler loadFailed;
    DisplayErrorHandler displayFailed;
  };

  virtual ~MediationSdk() = default;
  virtual void OnSdkInitialized(std::function<void()> handler) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& id) = 0;
  virtual void SetVerboseLogging(bool on) = 0;
  virtual void InitializeSdk() = 0;

  virtual void SubscribeRewarded(RewardedEvents events) = 0;
  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;

  virtual void SubscribeInterstitial(InterstitialEvents events) = 0;
  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;

  virtual void CreateBanner(const std::string& unit, const std::string& position) = 0;
  virtual void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;

  // The calls the SDK was sent, as "Method arg,arg", oldest first: every one in a short run,
  // the newest ones (platform/RecentLog.h) in a long one.
  virtual const std::vector<std::string>& Calls() const = 0;

  // The SDK in use; the local stand-in unless one was installed.
  static MediationSdk& Get();
  static void Install(std::unique_ptr<MediationSdk> sdk);
};

}  // namespace engine::services
