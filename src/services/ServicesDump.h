#pragma once
// What the service classes show a test or a developer: every ad request with its placement,
// provider and answer, the last analytics events, the purchases. Feeds the state dump's "ads",
// "events" and "purchases" and the developer overlay.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/AdRequest.h"

namespace Orvane {

struct PurchaseRecord {
  std::string productId;
  std::string transactionId;
  std::string state;  // "purchased", "failed", "restored", "refused"
  std::string error;
  bool granted = false;
};

struct ServicesDump {
  static void Track(const Ad::RewardRequestPtr& r);
  static void Track(const Ad::InterstitialRequestPtr& r);
  static void NotePurchase(const PurchaseRecord& p);

  static nlohmann::json Ads();
  static nlohmann::json Events(int n = 50);
  static nlohmann::json Purchases();
  // Adds "ads", "events" and "purchases" to the state dump.
  static void InstallSections();
  static void Clear();
};

}  // namespace Orvane
