// The preferences store in a browser: the desktop store's keys and kinds, kept in the page's
// localStorage, one item per key, so a reload or a closed tab finds them again. SQLite has no
// build for the page; localStorage is synchronous like the desktop store's committed writes,
// which is what lets the game's Get-after-Set code run unchanged.
//
// An item is "orblink/" + key -> "<kind>:<value>", with the desktop file's kind numbers
// (1 int, 2 float, 3 string). Strings that are not valid UTF-8, or hold a NUL, cannot pass
// through a JS string unharmed; they are written as "3x:" and their bytes in hex.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/PrefsCache.h"
#include "web/platform/WebStorage.h"

namespace engine {
namespace {

using prefs::kFloat;
using prefs::kInt;
using prefs::kString;
using prefs::Value;
// The page's own store; another `dir` given to Open is a store of its own under its name, as a
// folder is on the desktop (tests keep apart that way).
std::string PrefixFor(const std::string& dir) { return dir.empty() ? "orblink/" : "orblink@" + dir + "/"; }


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

// One item per key under the store's prefix.
class PageBackend final : public prefs::Backend {
 public:
  explicit PageBackend(std::string prefix) : prefix_(std::move(prefix)) {}
  const std::string& Prefix() const { return prefix_; }

  bool WriteKey(const std::string& key, const Value* v) override {
    std::string item = prefix_ + key;
    return v ? web::StorageSet(item, Encode(*v)) : web::StorageRemove(item);
  }

  bool DeleteAll() override { return web::StorageRemoveAll(prefix_); }

  bool LoadAll(prefs::Values& out) override {
    auto items = web::StorageItems(prefix_);
    if (!items) return false;
    for (auto& [key, text] : *items) {
      Value v;
      if (!Decode(text, v)) {
        // Left in storage untouched, as the desktop store leaves rows it cannot read.
        Log::Warning("PlayerPrefs: ignoring stored key \"" + key + "\" that cannot be read");
        continue;
      }
      out[key] = std::move(v);
    }
    return true;
  }

  std::string WriteError() override { return "the browser refused the write; storage full?"; }

 private:
  std::string prefix_;
};
// Attached to the cache while the page's storage is open.
PageBackend g_page{""};

// Close() also forgets the notices here: the page has no earlier run's file to tell about.
void ResetMemory() {
  prefs::Reset();
  prefs::ClearNotices();
  g_page = PageBackend("");
}

}  // namespace

void PlayerPrefs::Save() { prefs::FlushPending(); }

// The page's storage has no second writer to lock out and no journal; a refused write is kept
// in memory and retried, so the page never turns read-only.
bool PlayerPrefs::ReadOnly() { return false; }

bool PlayerPrefs::Open(const std::string& dir) {
  Close();
  if (!web::StorageAvailable()) {
    Log::Error("PlayerPrefs: this browser gives the page no storage (private mode or blocked); "
               "progress is kept in memory only");
    prefs::AddNotice("This browser does not let the game save; this run does not save.");
    return false;
  }
  PageBackend page(PrefixFor(dir));
  if (!prefs::Load(page)) {
    Log::Error("PlayerPrefs: the stored values cannot be read; progress is kept in memory only");
    prefs::AddNotice("Your saved progress cannot be read; this run does not save.");
    return false;
  }
  g_page = std::move(page);
  prefs::Attach(&g_page);
  return true;
}

void PlayerPrefs::UseMemory() { ResetMemory(); }

void PlayerPrefs::Close() {
  prefs::FlushPending();
  if (PendingWrites() > 0)
    Log::Error("PlayerPrefs: " + std::to_string(PendingWrites()) +
               " values never reached storage and are lost on close");
  ResetMemory();
}

// Not a folder: the name the event log and the test store key their own items by.
std::string PlayerPrefs::DataDirectory() {
  return prefs::Attached() ? "localStorage:" + g_page.Prefix() : "";
}

}  // namespace engine
