#pragma once
// What the next ad or purchase of the test services does, chosen by scripts (`ads rewarded
// success`, `store next cancel`) or by the settings file. A script choice is used once; without
// one the stand-ins use the setting, and the player decides where the setting says "player".
#include <string>

namespace engine::services {

struct NextOutcome {
  // Rewarded video: "success" (watched to the reward, closes itself), "skip" (closed before the
  // reward), "noad" (fails to display), "player" (waits for the close button).
  static bool SetRewarded(const std::string& answer);
  static std::string TakeRewarded();
  // Interstitial: "show" (shown, closes itself after its countdown), "nofill" (no ad at the next
  // request), "player".
  static bool SetInterstitial(const std::string& answer);
  static std::string TakeInterstitial();
  // Store dialog: "confirm", "cancel", "fail", "player".
  static bool SetStore(const std::string& answer);
  static std::string TakeStore();
  static void Reset();
};

}  // namespace engine::services
