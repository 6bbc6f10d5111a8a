// The preferences store in a browser: the desktop store's keys and kinds, kept in the page's
// localStorage, one item per key, so a reload or a closed tab finds them again. SQLite has no
// build for the page; localStorage is synchronous like the desktop store's committed writes,
// which is what lets the game's Get-after-Set code run unchanged.
//
// An item is "orblink/" + key -> "<kind>:<value>", with the desktop file's kind numbers
// (1 int, 2 float, 3 string). Strings that are not valid UTF-8, or hold a NUL, cannot pass
// through a JS string unharmed; they are written as "3x:" and their bytes in hex.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "web/platform/WebStorage.h"


namespace engine {
namespace {

enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };
// The page's own store; another `dir` given to Open is a store of its own under its name, as a
// folder is on the desktop (tests keep apart that way).
std::string PrefixFor(const std::string& dir) { return dir.empty() ? "orblink/" : "orblink@" + dir + "/"; }

struct Value {
  int kind = kInt;
  int64_t i = 0;  // the desktop file keeps 64-bit integers; so does the page
  double f = 0.0;  // the float kind is kept at double precision, as on the desktop
  std::string s;
};

struct Store {
  bool persistent = false;
  std::string prefix;
  std::unordered_map<std::string, Value> cache;
  std::unordered_set<std::string> pending;  // keys whose last write did not reach storage
  bool pendingDeleteAll = false;
  bool failing = false;
  std::vector<std::string> notices;  // for the player, shown as toasts by the game
};
Store g;

bool IsPlainText(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += n;
  }
  return true;
}

std::string Encode(const Value& v) {
  char buf[48];
  switch (v.kind) {
    case kInt:
      std::snprintf(buf, sizeof buf, "1:%lld", static_cast<long long>(v.i));
      return buf;
    case kFloat:
      std::snprintf(buf, sizeof buf, "2:%.17g", v.f);  // round-trips a double
      return buf;
    default: {
      if (IsPlainText(v.s)) return "3:" + v.s;
      std::string out = "3x:";
      static const char* hex = "0123456789abcdef";
      for (unsigned char c : v.s) {
        out += hex[c >> 4];
        out += hex[c & 15];
      }
      return out;
    }
  }
}

bool Decode(const std::string& text, Value& v) {
  auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  std::string kind = text.substr(0, colon), body = text.substr(colon + 1);
  char* end = nullptr;
  if (kind == "1") {
    errno = 0;
    long long n = std::strtoll(body.c_str(), &end, 10);
    if (body.empty() || *end || errno == ERANGE) return false;
    v.kind = kInt;
    v.i = n;
    return true;
  }
  if (kind == "2") {
    double f = std::strtod(body.c_str(), &end);
    if (body.empty() || *end) return false;
    v.kind = kFloat;
    v.f = f;
    return true;
  }
  if (kind == "3") {
    v.kind = kString;
    v.s = body;
    return true;
  }
  if (kind == "3x") {
    if (body.size() % 2) return false;
    v.kind = kString;
    v.s.clear();
    for (size_t i = 0; i < body.size(); i += 2) {
      auto nib = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
      int hi = nib(body[i]), lo = nib(body[i + 1]);
      if (hi < 0 || lo < 0) return false;
      v.s += static_cast<char>(hi << 4 | lo);
    }
    return true;
  }
  return false;
}

bool WriteItem(const std::string& key) {
  if (!g.persistent) return true;
  std::string item = g.prefix + key;
  auto it = g.cache.find(key);
  if (it == g.cache.end()) return web::StorageRemove(item);
  return web::StorageSet(item, Encode(it->second));
}

bool WriteDeleteAll() { return !g.persistent || web::StorageRemoveAll(g.prefix); }

void NoteFailure(const std::string& what) {
  if (!g.failing)
    Log::Error("PlayerPrefs: could not save " + what +
               " (the browser refused the write; storage full?); keeping it in memory for this run");
  g.failing = true;
}

void FlushPending() {
  if (!g.persistent) return;
  if (g.pendingDeleteAll) {
    if (!WriteDeleteAll()) return;
    g.pendingDeleteAll = false;
  }
  for (auto it = g.pending.begin(); it != g.pending.end();) {
    if (!WriteItem(*it)) return;
    it = g.pending.erase(it);
  }
  if (g.failing) Log::Info("PlayerPrefs: saving works again; held values are written");
  g.failing = false;
}

void Persist(const std::string& key) {
  if (!g.persistent) return;
  if (WriteItem(key)) {
    g.pending.erase(key);
    if (g.failing || g.pendingDeleteAll || !g.pending.empty()) FlushPending();
  } else {
    NoteFailure("\"" + key + "\"");
    g.pending.insert(key);
  }
}

void Put(const std::string& key, Value v) {
  auto it = g.cache.find(key);
  if (it != g.cache.end()) {
    const Value& old = it->second;
    bool same = old.kind == v.kind &&
                (v.kind == kInt ? old.i == v.i
                 : v.kind == kFloat ? std::memcmp(&old.f, &v.f, sizeof(double)) == 0
                                    : old.s == v.s);
    if (same && !g.pending.count(key) && !g.pendingDeleteAll) return;
    it->second = std::move(v);
  } else {
    g.cache.emplace(key, std::move(v));
  }
  Persist(key);
}

void ResetMemory() {
  g = Store{};
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) {
  int64_t v = GetInt64(key, def);
  return v < INT32_MIN || v > INT32_MAX ? def : static_cast<int>(v);
}

int64_t PlayerPrefs::GetInt64(const std::string& key, int64_t def) {
  auto it = g.cache.find(key);
  return (it != g.cache.end() && it->second.kind == kInt) ? it->second.i : def;
}

void PlayerPrefs::SetInt64(const std::string& key, int64_t v) {
  Value x;
  x.kind = kInt;
  x.i = v;
  Put(key, std::move(x));
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
  auto it = g.cache.find(key);
  return (it != g.cache.end() && it->second.kind == kFloat) ? static_cast<float>(it->second.f) : def;
}

double PlayerPrefs::GetDouble(const std::string& key, double def) {
  auto it = g.cache.find(key);
  return (it != g.cache.end() && it->second.kind == kFloat) ? it->second.f : def;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  auto it = g.cache.find(key);
  return (it != g.cache.end() && it->second.kind == kString) ? it->second.s : def;
}

bool PlayerPrefs::HasKey(const std::string& key) { return g.cache.count(key) != 0; }

void PlayerPrefs::SetInt(const std::string& key, int v) { SetInt64(key, v); }

void PlayerPrefs::SetFloat(const std::string& key, float v) { SetDouble(key, v); }

void PlayerPrefs::SetDouble(const std::string& key, double v) {
  Value x;
  x.kind = kFloat;
  x.f = v;
  Put(key, std::move(x));
}

void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
  Value x;
  x.kind = kString;
  x.s = v;
  Put(key, std::move(x));
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  if (g.cache.erase(key) == 0 && !g.pending.count(key)) return;
  Persist(key);
}

void PlayerPrefs::DeleteAll() {
  g.cache.clear();
  g.pending.clear();
  if (!g.persistent) return;
  if (WriteDeleteAll()) {
    g.pendingDeleteAll = false;
    g.failing = false;
  } else {
    NoteFailure("the deletion of all keys");
    g.pendingDeleteAll = true;
  }
}

// Every key with its value, for the state dump.
std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
  std::vector<Entry> out;
  for (const auto& [key, v] : g.cache) {
    Entry e;
    e.key = key;
    e.kind = v.kind == kInt ? Kind::Int : v.kind == kFloat ? Kind::Float : Kind::String;
    e.i = v.i;
    e.f = v.f;
    e.s = v.s;
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

void PlayerPrefs::Save() { FlushPending(); }

// The page's storage has no second writer to lock out and no journal; a refused write is kept
// in memory and retried (see NoteFailure), so the page never turns read-only.
bool PlayerPrefs::ReadOnly() { return false; }

std::vector<std::string> PlayerPrefs::TakeNotices() {
  std::vector<std::string> out;
  out.swap(g.notices);
  return out;
}

int PlayerPrefs::PendingWrites() {
  return static_cast<int>(g.pending.size()) + (g.pendingDeleteAll ? 1 : 0);
}

bool PlayerPrefs::Open(const std::string& dir) {
  Close();
  if (!web::StorageAvailable()) {
    Log::Error("PlayerPrefs: this browser gives the page no storage (private mode or blocked); "
               "progress is kept in memory only");
    g.notices.push_back("This browser does not let the game save; this run does not save.");
    return false;
  }
  auto items = web::StorageItems(PrefixFor(dir));
  if (!items) {
    Log::Error("PlayerPrefs: the stored values cannot be read; progress is kept in memory only");
    g.notices.push_back("Your saved progress cannot be read; this run does not save.");
    return false;
  }
  for (auto& [key, text] : *items) {
    Value v;
    if (!Decode(text, v)) {
      // Left in storage untouched, as the desktop store leaves rows it cannot read.
      Log::Warning("PlayerPrefs: ignoring stored key \"" + key + "\" that cannot be read");
      continue;
    }
    g.cache[key] = std::move(v);
  }
  g.persistent = true;
  g.prefix = PrefixFor(dir);
  return true;
}

void PlayerPrefs::UseMemory() { ResetMemory(); }

void PlayerPrefs::Close() {
  FlushPending();
  if (PendingWrites() > 0)
    Log::Error("PlayerPrefs: " + std::to_string(PendingWrites()) +
               " values never reached storage and are lost on close");
  ResetMemory();
}

// Not a folder: the name the event log and the test store key their own items by.
std::string PlayerPrefs::DataDirectory() { return g.persistent ? "localStorage:" + g.prefix : ""; }

}  // namespace engine
