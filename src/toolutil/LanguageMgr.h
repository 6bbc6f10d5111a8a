#pragma once
// What the rest of the game calls to translate: LanguageMgr::Instance()->GetValueToKey("Play").
// It holds nothing itself; every call goes to the LanguageManager that lives for the whole run.
#include <string>

#include "toolutil/LanguageManager.h"
#include "toolutil/Singleton.h"

class LanguageMgr : public Singleton<LanguageMgr> {
 public:
  // English text in, the current language's text out (the English text when there is none).
  std::string GetValueToKey(const std::string& Key) { return LanguageManager::Instance()->GetTextByKey(Key); }
  // As above with `value` in place of the text's '*' ("Level *" with "5").
  std::string GetValueToKey(const std::string& Key, const std::string& value) {
    return LanguageManager::Instance()->GetTextByKey(Key, value);
  }
  engine::Sprite GetImg(const std::string& name) { return LanguageManager::Instance()->GetImgByKey(name); }
  template <class T>
  T GetResObj(const std::string& name) {
    return LanguageManager::Instance()->GetResObj<T>(name);
  }
};
