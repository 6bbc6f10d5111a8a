/*
 * Holds the analytics event names as shared string constants, so that senders can name a field
 * instead of repeating a literal. A misspelt field fails to compile, while a misspelt literal
 * would go out as a new event. The string value, not the field name, is what CData passes on, so
 * changing a value starts a separate event and cuts the link with data collected under the old
 * one.
 */
#pragma once
// The fixed analytics event names. Events whose field begins with C_Ad_ carry the ad
// parameters "ad_scenes" and "ad_position".
#include <string>

namespace Orvane::Analytics {

// The members are static inline, so many source files can include the header and the program still
// has one copy of each string, with no definition needed elsewhere.
struct CDataEvenName {
  static inline const std::string C_S_PP = "C_S_PP";
  // The value differs from the field name: collected data shows this event as C_P_001.
  static inline const std::string C_P_PP = "C_P_001";
  static inline const std::string C_Init = "C_Init";
  static inline const std::string C_Start = "C_Start";
  static inline const std::string C_Play = "C_Play";
  static inline const std::string C_Replay = "C_Replay";
  static inline const std::string C_NextLevel = "C_NextLevel";
  static inline const std::string C_ExitPlay = "C_ExitPlay";
  // CData::GameBegin sends this with gameType and levelID.
  static inline const std::string C_Game_Level_Start = "C_Game_Level_Start";
  // CData::GameEnd sends this with the same two parameters plus result, whatever the result is.
  static inline const std::string C_Game_Level_End = "C_Game_Level_End";
  static inline const std::string C_Ad_showAdAnyway = "C_Ad_showAdAnyway";
  static inline const std::string C_Ad_Rewarded_WillDidShow = "C_Ad_Rewarded_WillDidShow";
  // A separate event from C_Ad_Rewarded_Show_NoAd below: the two values are distinct strings and
  // are counted apart.
  static inline const std::string C_Ad_Rewarded_NoAd = "C_Ad_Rewarded_NoAd";
  static inline const std::string C_Ad_Interstitial_NoAd = "C_Ad_Interstitial_NoAd";
  static inline const std::string C_Ad_Banner_WillDidShow = "C_Ad_Banner_WillDidShow";
  static inline const std::string C_Ad_Banner_WillDidHide = "C_Ad_Banner_WillDidHide";
  static inline const std::string C_Ad_Rewarded_Loading = "C_Ad_Rewarded_Loading";
  // The spelling "Succed" is part of the sent value, here and in the other load and show events,
  // so changing it renames the event.
  static inline const std::string C_Ad_Rewarded_Load_Succed = "C_Ad_Rewarded_Load_Succed";
  static inline const std::string C_Ad_Rewarded_Load_Error = "C_Ad_Rewarded_Load_Error";
  static inline const std::string C_Ad_Rewarded_Show_Succed = "C_Ad_Rewarded_Show_Succed";
  static inline const std::string C_Ad_Rewarded_Show_Error = "C_Ad_Rewarded_Show_Error";
  static inline const std::string C_Ad_Rewarded_Show_NoAd = "C_Ad_Rewarded_Show_NoAd";
  static inline const std::string C_Ad_Rewarded_Reward = "C_Ad_Rewarded_Reward";
  static inline const std::string C_Ad_Rewarded_Skip = "C_Ad_Rewarded_Skip";
  static inline const std::string C_Ad_Rewarded_Clicked = "C_Ad_Rewarded_Clicked";
  static inline const std::string C_Ad_Rewarded_Close = "C_Ad_Rewarded_Close";
  static inline const std::string C_Ad_Interstitial_Loading = "C_Ad_Interstitial_Loading";
  static inline const std::string C_Ad_Interstitial_Load_Succed = "C_Ad_Interstitial_Load_Succed";
  static inline const std::string C_Ad_Interstitial_Load_Error = "C_Ad_Interstitial_Load_Error";
  static inline const std::string C_Ad_Interstitial_WillDidShow = "C_Ad_Interstitial_WillDidShow";
  static inline const std::string C_Ad_Interstitial_Show_Succed = "C_Ad_Interstitial_Show_Succed";
  static inline const std::string C_Ad_Interstitial_Show_Error = "C_Ad_Interstitial_Show_Error";
  static inline const std::string C_Ad_Interstitial_Show_NoAd = "C_Ad_Interstitial_Show_NoAd";
  static inline const std::string C_Ad_Interstitial_Show_CD = "C_Ad_Interstitial_Show_CD";
  static inline const std::string C_Ad_Interstitial_Clicked = "C_Ad_Interstitial_Clicked";
  static inline const std::string C_Ad_Banner_Loading = "C_Ad_Banner_Loading";
  static inline const std::string C_Ad_Banner_Load_Succed = "C_Ad_Banner_Load_Succed";
  static inline const std::string C_Ad_Banner_Load_Error = "C_Ad_Banner_Load_Error";
  static inline const std::string C_Ad_Banner_Show_Succed = "C_Ad_Banner_Show_Succed";
  static inline const std::string C_Ad_Banner_Show_Error = "C_Ad_Banner_Show_Error";
  // Not interchangeable with C_Ad_Banner_WillDidHide, which sends a different string.
  static inline const std::string C_Ad_Banner_DidHide = "C_Ad_Banner_DidHide";
};

}  // namespace Orvane::Analytics
