#pragma once
// The preferences store's half that does not care where values are kept: the read cache, the
// kinds, the writes that did not reach storage yet and the notices for the player. The desktop
// (SQLite) and the page (localStorage) each supply a Backend and their own Open/Close/Save;
// PlayerPrefs' getters and setters live in PrefsCache.cpp for both. Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine::prefs {

// The numbers are part of both stored formats (the file's kind column, the page's item prefix).
enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

struct Value {
  int kind = kInt;
  int64_t i = 0;   // kept as 64-bit integers; int callers get the ones that fit
  double f = 0.0;  // kept as doubles; float callers read it narrowed
  std::string s;
};
using Values = std::unordered_map<std::string, Value>;

class Backend {
 public:
  virtual ~Backend() = default;
  // Stores `key`'s value, or removes the key when `v` is null; false when it did not get there.
  virtual bool WriteKey(const std::string& key, const Value* v) = 0;
  virtual bool DeleteAll() = 0;
  // Every value that can be read; false when the storage cannot be read at all.
  virtual bool LoadAll(Values& out) = 0;
  // Why the last write failed, for the one log line per run of failures.
  virtual std::string WriteError() = 0;
};

// Replaces the cache with everything `from` holds; on failure the cache is left as it was.
bool Load(Backend& from);
// From now on every change goes to `to` (null: the store keeps changes in memory only).
void Attach(Backend* to);
Backend* Attached();
// Retries the writes and the deletion of all keys that failed before.
void FlushPending();
// No key is held (without copying them all out as PlayerPrefs::All does).
bool Empty();
// Empties the cache and the pending writes and detaches the backend; notices are kept.
void Reset();
// A text the player must see; PlayerPrefs::TakeNotices hands it out.
void AddNotice(const std::string& text);
void ClearNotices();

}  // namespace engine::prefs
