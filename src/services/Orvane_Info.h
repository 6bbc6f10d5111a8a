#pragma once
// The stored remove-ads flag. Read when it is created; the ad providers ask it per request.
#include <string>

#include "toolutil/Singleton.h"

namespace Orvane::Ad {

class Orvane_Info : public Singleton<Orvane_Info> {
 public:
  const std::string Tag = "Orvane_SDK_Info";
  void Awake() override;
  int IsRemoveAd() const { return isRemoveAd; }
  void SetIsRemoveAd(int value);
  // The stored value, whether or not an instance exists (no scene object needed).
  static int StoredIsRemoveAd();

 private:
  int isRemoveAd = 0;
};

}  // namespace Orvane::Ad
