/*
 * Loads the remove-ads flag from PlayerPrefs on waking and writes each change straight back.
 */
#include "services/Orvane_Info.h"

#include "platform/PlayerPrefs.h"

namespace Orvane::Ad {

void Orvane_Info::Awake() {
  if (engine::PlayerPrefs::HasKey(Tag + "IsRemoveAd")) isRemoveAd = engine::PlayerPrefs::GetInt(Tag + "IsRemoveAd");
}

void Orvane_Info::SetIsRemoveAd(int value) {
  isRemoveAd = value;
  engine::PlayerPrefs::SetInt(Tag + "IsRemoveAd", value);
}

// The literal must stay equal to Tag + "IsRemoveAd".
int Orvane_Info::StoredIsRemoveAd() { return engine::PlayerPrefs::GetInt("Orvane_SDK_InfoIsRemoveAd", 0); }

}  // namespace Orvane::Ad
