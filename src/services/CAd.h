#pragma once
// The ad facade: owns the mediation provider (`ad`, which every caller uses) and the backup
// provider (`adBack`), and carries the device services that go through the native plug-in.
#include <memory>
#include <string>

#include "platform/services/JavaBridge.h"
#include "services/CAdMAX.h"
#include "services/CBackUpAd.h"

namespace Orvane::Ad {

class CAd {
 public:
  static inline const std::string TAG = "Orvane CAd";
  static CAd& instance();
  // Drops the facade and its providers; the next instance() starts from scratch (tests).
  static void Reset();
  // The native plug-in's Java class; its name is the setting keys.nativePluginClass.
  static const engine::services::AndroidJavaClass& OrvanePluginClass();

  std::unique_ptr<CAdMAX> ad;
  std::unique_ptr<CBackUpAd> adBack;
  bool isOK = false;
  bool isReview = false;

  void Init();
  void Start();
  void openURL(const std::string& url);
  void openGameUrl(const std::string& url);
  std::string getCountry();
  std::string getISO3Country();
  bool AskForReviewNowOK();
  void AskForReviewNow();
  void navigateToMarket();
  void vibrateShort();
  void vibrateLong();
  void shareApp();
};

}  // namespace Orvane::Ad
