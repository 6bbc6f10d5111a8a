/*
 * Answers reads from an in-memory map and passes changes on to whichever backend is attached. A
 * setter wraps its argument in a Value of one kind; Put drops it if nothing changed, otherwise
 * updates the map, and Persist then writes that key. A key whose write fails goes into a pending
 * set, which a later successful write or a direct FlushPending call tries again. Load and Attach
 * are separate steps, so values can be read from a backend that never receives writes.
 */
#include "platform/PrefsCache.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace engine {
namespace prefs {
namespace {

struct Cache {
  Backend* backend = nullptr;
  Values values;
  // Keys whose last write or delete did not reach storage; retried when writes work again.
  std::unordered_set<std::string> pending;
  bool pendingDeleteAll = false;
  bool failing = false;  // one error line per run of failed writes, not one per write
  // What the player must be told about the store; shown in the window by the game.
  std::vector<std::string> notices;
};
Cache g;

// Looks the value up at the moment of writing, so a retry sends the newest one, and a key no
// longer in the cache goes out as null, a removal. That is why pending needs only names.
bool WriteKey(const std::string& key) {
  assert(g.backend);
  auto it = g.values.find(key);
  return g.backend->WriteKey(key, it == g.values.end() ? nullptr : &it->second);
}

void NoteFailure(const std::string& what) {
  if (!g.failing)
    Log::Error("PlayerPrefs: could not save " + what + " (" + g.backend->WriteError() +
               "); keeping it in memory for this run");
  g.failing = true;
}

// One key to storage; the cache already holds the truth for this run.
void Persist(const std::string& key) {
  // Without a backend nothing becomes pending, so a later Attach does not send changes made before
  // it.
  if (!g.backend) return;
  if (WriteKey(key)) {
    g.pending.erase(key);
    // Even with nothing left to retry, a success after a failure must come through here, as
    // FlushPending clears failing and logs the recovery.
    if (g.failing || g.pendingDeleteAll || !g.pending.empty()) FlushPending();
  } else {
    NoteFailure("\"" + key + "\"");
    g.pending.insert(key);
  }
}

void Put(const std::string& key, Value v) {
  auto it = g.values.find(key);
  if (it != g.values.end()) {
    const Value& old = it->second;
    // Comparing the bytes of doubles lets a NaN match itself, where == would rewrite it each time,
    // and keeps 0.0 and -0.0 distinct.
    bool same = old.kind == v.kind &&
                (v.kind == kInt ? old.i == v.i
                 : v.kind == kFloat ? std::memcmp(&old.f, &v.f, sizeof(double)) == 0
                                    : old.s == v.s);
    // Game code sets some values every frame; an unchanged value is already stored.
    if (same && !g.pending.count(key) && !g.pendingDeleteAll) return;
    it->second = std::move(v);
  } else {
    g.values.emplace(key, std::move(v));
  }
  Persist(key);
}

// A key held under another kind gives null, like a missing one. The pointer leads into the map, so
// it must not outlive the entry.
const Value* Find(const std::string& key, int kind) {
  auto it = g.values.find(key);
  return it != g.values.end() && it->second.kind == kind ? &it->second : nullptr;
}

}  // namespace

bool Load(Backend& from) {
  Values loaded;
  // Filling a separate map means whatever a failed LoadAll left there is dropped.
  if (!from.LoadAll(loaded)) return false;
  g.values = std::move(loaded);
  return true;
}

void Attach(Backend* to) { g.backend = to; }

Backend* Attached() { return g.backend; }

void FlushPending() {
  if (!g.backend) return;
  if (g.pendingDeleteAll) {
    if (!g.backend->DeleteAll()) return;
    g.pendingDeleteAll = false;
  }
  for (auto it = g.pending.begin(); it != g.pending.end();) {
    // Stops at the first failure; that key and those not reached stay pending for the next call.
    if (!WriteKey(*it)) return;
    it = g.pending.erase(it);
  }
  if (g.failing) Log::Info("PlayerPrefs: saving works again; held values are written");
  g.failing = false;
}

bool Empty() { return g.values.empty(); }

// Does not flush: a caller that wants pending writes stored calls FlushPending first, while the
// backend is attached.
void Reset() {
  g.backend = nullptr;
  g.values.clear();
  g.pending.clear();
  g.pendingDeleteAll = false;
  g.failing = false;
}

void AddNotice(const std::string& text) { g.notices.push_back(text); }

void ClearNotices() { g.notices.clear(); }

}  // namespace prefs

using prefs::g;
using prefs::kFloat;
using prefs::kInt;
using prefs::kString;

int PlayerPrefs::GetInt(const std::string& key, int def) {
  const prefs::Value* v = prefs::Find(key, kInt);
  // A cut-down value would be a plainly wrong amount; the caller's default is at least its own.
  return v && v->i >= INT32_MIN && v->i <= INT32_MAX ? static_cast<int>(v->i) : def;
}

int64_t PlayerPrefs::GetInt64(const std::string& key, int64_t def) {
  const prefs::Value* v = prefs::Find(key, kInt);
  return v ? v->i : def;
}

float PlayerPrefs::GetFloat(const std::string& key, float def) {
  const prefs::Value* v = prefs::Find(key, kFloat);
  return v ? static_cast<float>(v->f) : def;
}

double PlayerPrefs::GetDouble(const std::string& key, double def) {
  const prefs::Value* v = prefs::Find(key, kFloat);
  return v ? v->f : def;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  const prefs::Value* v = prefs::Find(key, kString);
  return v ? v->s : def;
}

bool PlayerPrefs::HasKey(const std::string& key) { return g.values.count(key) != 0; }

void PlayerPrefs::SetInt64(const std::string& key, int64_t v) {
  prefs::Value x;
  x.kind = kInt;
  x.i = v;
  prefs::Put(key, std::move(x));
}

void PlayerPrefs::SetInt(const std::string& key, int v) { SetInt64(key, v); }

// Widening to double is exact, so GetFloat's narrowing returns the same float.
void PlayerPrefs::SetFloat(const std::string& key, float v) { SetDouble(key, v); }

void PlayerPrefs::SetDouble(const std::string& key, double v) {
  prefs::Value x;
  x.kind = kFloat;
  x.f = v;
  prefs::Put(key, std::move(x));
}

void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
  prefs::Value x;
  x.kind = kString;
  x.s = v;
  prefs::Put(key, std::move(x));
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  // A missing key needs no write unless its last one failed: storage may still hold it, so the
  // removal is tried again.
  if (g.values.erase(key) == 0 && !g.pending.count(key)) return;
  prefs::Persist(key);
}

void PlayerPrefs::DeleteAll() {
  g.values.clear();
  // The deletion covers these writes, so they are forgotten even if it fails.
  g.pending.clear();
  if (!g.backend) return;
  if (g.backend->DeleteAll()) {
    g.pendingDeleteAll = false;
    g.failing = false;
  } else {
    prefs::NoteFailure("the deletion of all keys");
    g.pendingDeleteAll = true;
  }
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
  std::vector<Entry> out;
  out.reserve(g.values.size());
  for (const auto& [key, v] : g.values) {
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

std::vector<std::string> PlayerPrefs::TakeNotices() {
  std::vector<std::string> out;
  // Swapping empties the list, so each notice is handed out once.
  out.swap(g.notices);
  return out;
}

int PlayerPrefs::PendingWrites() {
  // A failed deletion counts as one: with three pending keys the result is 4.
  return static_cast<int>(g.pending.size()) + (g.pendingDeleteAll ? 1 : 0);
}

}  // namespace engine
