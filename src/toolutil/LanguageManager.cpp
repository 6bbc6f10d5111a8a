/*
 * Turns the translation asset into a map from key to row and answers text lookups by using the
 * current language's value as the column. Images, sounds and text assets are found by folder
 * instead, with English as the fallback, and the resolved paths are cached. Both setters update
 * the language, tell the text drawing about it and then broadcast, so listeners can query again
 * straight away. Until a table is loaded, text lookups give back their keys.
 */
#include "toolutil/LanguageManager.h"

#include <nlohmann/json.hpp>

#include "platform/Inspect.h"
#include "platform/Locale.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/TextLanguage.h"
#include "toolutil/LanguageUtil.h"
#include "toolutil/MessageCenter.h"

namespace Log = engine::Log;
using engine::PlayerPrefs;

void LanguageManager::Awake() {
  LoadTable();
  // The callback holds this object's pointer, so OnDestroy has to remove the section before the
  // object goes.
  engine::Inspect::SetSection("language", [this] { return DumpJson(); });
}

void LanguageManager::OnDestroy() { engine::Inspect::RemoveSection("language"); }

namespace {
// Every load of a scene makes a new LanguageManager, and a process that boots the game scene
// thousands of times (the level bot) would parse the same table each time: the last table read
// is kept with the text it came from, and only a different text is parsed again.
struct ParsedTable {
  std::string text;
  std::unordered_map<std::string, ExcelItem> rows;
};
ParsedTable& LastTable() {
  static ParsedTable t;
  return t;
}
}  // namespace

bool LanguageManager::LoadTable(const std::string& path) {
  DicLanguageManager.clear();
  std::optional<std::string> text = engine::Resources::LoadText(path);
  if (!text) {
    Log::Error("LanguageManager: no translation table at " + path + "; texts stay in English");
    return false;
  }
  ParsedTable& last = LastTable();
  // Requiring rows keeps the initial empty cache from counting as a match. The path is not
  // compared, since equal text gives equal rows.
  if (!last.rows.empty() && last.text == *text) {
    DicLanguageManager = last.rows;
    return true;
  }
  std::string error;
  std::optional<ExcelManager> table = ExcelManager::FromJson(*text, error);
  if (!table) {
    Log::Error("LanguageManager: " + path + " is not a translation table (" + error +
               "); texts stay in English");
    return false;
  }
  LoadTable(*table);
  // The cache is replaced only after a successful parse, so its text and rows stay a matching pair
  // when a later load fails.
  last.text = std::move(*text);
  last.rows = DicLanguageManager;
  return true;
}

void LanguageManager::LoadTable(const ExcelManager& table) {
  DicLanguageManager.clear();
  for (const ExcelItem& row : table._dataArray) {
    if (row.Items.empty()) continue;  // no key to file it under
    DicLanguageManager.try_emplace(row.Items[0], row);
  }
}

::LanguageType LanguageManager::LanguageType() {
  // A language given for one run must win here, or the stored choice would overwrite LanguageKey
  // on the next query.
  if (runOnly_) return LanguageKey;
  if (PlayerPrefs::HasKey(kStoreKey)) {
    int stored = PlayerPrefs::GetInt(kStoreKey, LanguageTypes::Index(LanguageKey));
    if (auto t = LanguageTypes::FromValue(stored)) {
      LanguageKey = *t;
      engine::TextLanguage::Set(std::string(LanguageTypes::TextTag(LanguageKey)));
    } else if (reportedBadStored_ != stored) {
      // Remembering the value stops the same warning from repeating on each query.
      reportedBadStored_ = stored;
      Log::Warning("LanguageManager: stored language " + std::to_string(stored) +
                   " names no language; keeping " + std::string(LanguageTypes::Name(LanguageKey)));
    }
  }
  return LanguageKey;
}

void LanguageManager::SetLanguage(::LanguageType _language) {
  runOnly_ = false;
  LanguageKey = _language;
  engine::TextLanguage::Set(std::string(LanguageTypes::TextTag(LanguageKey)));
  Log::Info(std::string(LanguageTypes::Name(_language)));
  // Storing has to come before the broadcast: a listener that calls LanguageType() reads the store
  // back into LanguageKey and would otherwise restore the old language.
  PlayerPrefs::SetInt(kStoreKey, LanguageTypes::Index(_language));
  MessageCenter::DispatchMessage(kChangedMessage, nullptr);
}

void LanguageManager::SetLanguageForRun(::LanguageType language) {
  // With this flag set before the broadcast, listeners calling LanguageType() get the new language
  // and not the stored one.
  runOnly_ = true;
  LanguageKey = language;
  engine::TextLanguage::Set(std::string(LanguageTypes::TextTag(LanguageKey)));
  Log::Info(std::string(LanguageTypes::Name(language)) + " for this run");
  MessageCenter::DispatchMessage(kChangedMessage, nullptr);
}

std::string LanguageManager::GetTextByKey(const std::string& key) {
  // Starting from the key lets an unknown key pass through the same emptiness test as a found
  // cell.
  const std::string* candidate = &key;
  if (auto it = DicLanguageManager.find(key); it != DicLanguageManager.end()) {
    const auto& items = it->second.Items;
    // JP is 3, so its text is Items[3]; a row of three cells has none and falls to the empty
    // string, which is logged below.
    size_t column = size_t(LanguageTypes::Index(LanguageKey));
    static const std::string kMissing;
    candidate = column < items.size() ? &items[column] : &kMissing;
  }
  if (candidate->empty()) {
    LanguageLog::Utility("-----------LanguageManager--------------------------");
    Log::Info(key + " = null !!!!!!!!!!!!!!!!!!!!!!");
    LanguageLog::Utility("-----------LanguageManager--------------------------");
    return key;
  }
  return *candidate;
}

std::string LanguageManager::GetTextByKey(const std::string& key, const std::string& value) {
  std::string str = GetTextByKey(key);
  // An unknown key comes back from the lookup unchanged, so "Level *" with "5" still gives "Level
  // 5" without a table row.
  if (str.find('*') == std::string::npos) {
    LanguageLog::Utility("-----------------------------LanguageManager--------------------------");
    Log::Info(key + " * null !!!!!!!!!!!!!!!!!!!!!!" + str);
    return key;
  }
  std::vector<std::string> pieces = LanguageText::SplitAll(str, '*');
  // At least one '*' is certain here, so the split has two or more pieces; a '*' at the end just
  // makes the second one empty.
  return pieces[0] + value + pieces[1];
}

std::string LanguageManager::ResolveLocalised(const std::string& key,
                                              const std::vector<std::string>& exts) {
  std::string lang(LanguageTypes::Name(LanguageKey));
  // The first extension stands for the whole list in the cache key, so each kind of asset needs a
  // list with a different first entry. exts must not be empty.
  std::string cacheKey = lang + '\n' + key + '\n' + exts.front();
  if (auto it = resolved_.find(cacheKey); it != resolved_.end()) return it->second;
  std::string found;
  for (const std::string& folder : {lang, std::string("En")}) {
    std::string path = "Imgs/" + folder + "/" + key;
    if (!engine::Resources::FindFile(path, exts).empty()) {
      found = path;
      break;
    }
  }
  // Misses are cached as empty paths too, so a missing asset is searched for once per language and
  // not on each request.
  resolved_.emplace(std::move(cacheKey), found);
  return found;
}

engine::Sprite LanguageManager::GetImgByKey(const std::string& key) {
  return GetResObj<engine::Sprite>(key);
}

template <>
engine::Sprite LanguageManager::GetResObj<engine::Sprite>(const std::string& key) {
  std::string path = ResolveLocalised(key, {".png"});
  return path.empty() ? engine::Sprite{} : engine::Resources::LoadSprite(path);
}

template <>
engine::AudioClip LanguageManager::GetResObj<engine::AudioClip>(const std::string& key) {
  std::string path = ResolveLocalised(key, {".wav", ".ogg"});
  return path.empty() ? engine::AudioClip{} : engine::Resources::LoadAudioClip(path);
}

template <>
std::string LanguageManager::GetResObj<std::string>(const std::string& key) {
  std::string path = ResolveLocalised(key, {".json", ".txt", ".bytes", ".csv"});
  if (path.empty()) return "";
  return engine::Resources::LoadText(path).value_or("");
}

std::string LanguageManager::DumpJson() {
  nlohmann::json j;
  ::LanguageType current = LanguageType();
  j["current"] = std::string(LanguageTypes::Name(current));
  j["value"] = LanguageTypes::Index(current);
  // The raw number is reported even when it names no language, which makes a damaged save visible
  // beside the language in use.
  if (PlayerPrefs::HasKey(kStoreKey))
    j["stored"] = PlayerPrefs::GetInt(kStoreKey);
  else
    j["stored"] = nullptr;
  j["forRun"] = runOnly_;
  j["country"] = engine::Locale::Country();
  j["rows"] = DicLanguageManager.size();
  return j.dump();
}
