#pragma once
// The translation table, the current language and every lookup of a text or a localised asset.
// English texts are the keys: code and scenes are written in English, and an unknown key is
// shown as it stands.
#include <string>
#include <unordered_map>

#include "platform/Resources.h"
#include "toolutil/ExcelManager.h"
#include "toolutil/LanguageType.h"
#include "toolutil/Singleton.h"

class LanguageManager : public SingletonComponent<LanguageManager> {
 public:
  static constexpr const char* kTablePath = "DataAssets/LanguageConfig";
  // Where the chosen language is stored (an int, the LanguageType value).
  static constexpr const char* kStoreKey = "AmendInitLanguageType";
  // Broadcast after every change of language; every LanguageTool rewrites its objects.
  static constexpr const char* kChangedMessage = "AmendInitLanguageTool";

  // Key (column 0) to row; the first row with a key wins.
  std::unordered_map<std::string, ExcelItem> DicLanguageManager;
  ::LanguageType LanguageKey = ::LanguageType::En;

  // The current language. A stored choice is read back into LanguageKey first, so a value
  // written by another writer of the key is picked up. A stored value that names no language
  // (a damaged save) is ignored and logged once; the language in memory stays.
  ::LanguageType LanguageType();

  // Sets, logs, stores and broadcasts the language. Also ends a language given for one run.
  void SetLanguage(::LanguageType _language);

  // Shows `language` for this run only: nothing is stored, so the next run goes back to the
  // stored choice (or the first-run choice). The player's own choice through SetLanguage ends it.
  void SetLanguageForRun(::LanguageType language);
  bool HasLanguageForRun() const { return runOnly_; }

  // The text of `key` in the current language; the key itself when the table has no such row.
  // An empty cell (or a row too short for the language) is logged and shows the key.
  std::string GetTextByKey(const std::string& key);
  // The text of `key` with `value` put in place of its first '*'. Only the text up to a second
  // '*' survives ('a*b*c' with '5' is 'a5b'), as stored texts were written that way. A text
  // without '*' is logged and the key is returned.
  std::string GetTextByKey(const std::string& key, const std::string& value);

  // The image "Imgs/<language>/<key>", else "Imgs/En/<key>"; an empty sprite when neither exists.
  engine::Sprite GetImgByKey(const std::string& key);
  // As GetImgByKey for other assets: engine::Sprite, engine::AudioClip, or std::string (a text
  // asset's contents, empty when missing).
  template <class T>
  T GetResObj(const std::string& key);

  // Replaces the table with the asset at `path`. A missing or malformed asset logs an error and
  // leaves the table empty, so every lookup shows its key.
  bool LoadTable(const std::string& path = kTablePath);
  void LoadTable(const ExcelManager& table);
  size_t RowCount() const { return DicLanguageManager.size(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  // The resource path of `key` for the current language or English, "" when neither exists.
  std::string ResolveLocalised(const std::string& key, const std::vector<std::string>& exts);
  std::string DumpJson();

  bool runOnly_ = false;
  long long reportedBadStored_ = -1;
  // Resolved resource paths by language and key (files do not change during a run).
  std::unordered_map<std::string, std::string> resolved_;
};

template <>
engine::Sprite LanguageManager::GetResObj<engine::Sprite>(const std::string& key);
template <>
engine::AudioClip LanguageManager::GetResObj<engine::AudioClip>(const std::string& key);
template <>
std::string LanguageManager::GetResObj<std::string>(const std::string& key);
