#pragma once
// Names of the progress keys in the preferences store. Each constant is its own name, so a key
// found in a saved file reads as the constant that wrote it.
#include <string>

class LocalData {
 public:
  static inline const std::string Level = "Level";
  static inline const std::string StarCount = "StarCount";
  static inline const std::string TempStarCount = "TempStarCount";
  static inline const std::string SameRowColKey = "SameRowColKey";
  static inline const std::string AroundKey = "AroundKey";
  static inline const std::string SwapKey = "SwapKey";
  static inline const std::string HeartCount = "HeartCount";
  static inline const std::string MoneyCount = "MoneyCount";
  static inline const std::string bombLevel = "bombLevel";
  static inline const std::string rocketLevel = "rocketLevel";
  static inline const std::string swapLevel = "swapLevel";
};
