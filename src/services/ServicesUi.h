#pragma once
// The one place where the service classes reach the tool layer's toasts, loading indicator and
// translation, so they can be re-pointed in one edit when those classes move.
#include <string>

namespace Orvane {

struct ServicesUi {
  // A toast of an English localisation key, translated.
  static void Toast(const std::string& key);
  // The loading indicator that covers the screen while a rewarded video is fetched.
  static void OpenLoadUI();
  static void CloseLoadUI();
  static bool LoadUIOpen();
  static std::string Translate(const std::string& key);
};

}  // namespace Orvane
