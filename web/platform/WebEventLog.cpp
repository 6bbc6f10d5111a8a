// The analytics event log in the browser, where SQLite has no build: the last kKeep events in
// localStorage when the preferences live there (a bounded log, so a long-played page never
// fills the origin's few megabytes), in memory otherwise. Each event is its own item, written
// when it is appended, so a closed tab loses none of them.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/EventLog.h"
#include "web/platform/WebStorage.h"

namespace engine::services {

namespace {
constexpr int64_t kKeep = 500;

struct State {
  bool isOpen = false;
  bool persistent = false;
  std::string dir;
  std::string prefix;            // of this log's items; "next" holds the next id
  int64_t next = 1;             // id of the next event
  std::deque<LoggedEvent> kept;  // the last kKeep events, oldest first
};
State g;

std::string ItemKey(int64_t id) { return g.prefix + std::to_string(id); }

bool Decode(int64_t id, const std::string& text, LoggedEvent& e) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  e.id = id;
  e.time = j.value("time", "");
  e.service = j.value("service", "");
  e.name = j.value("name", "");
  e.params = j.value("params", "{}");
  return true;
}

void LoadStored() {
  auto items = web::StorageItems(g.prefix);
  if (!items) {
    Log::Error("event log: stored events cannot be read; this run keeps its events in memory");
    g.persistent = false;
    return;
  }
  std::map<int64_t, LoggedEvent> byId;
  for (auto& [key, text] : *items) {
    if (key == "next") {
      g.next = std::max<int64_t>(g.next, std::atoll(text.c_str()));
      continue;
    }
    char* end = nullptr;
    int64_t id = std::strtoll(key.c_str(), &end, 10);
    LoggedEvent e;
    if (end && *end == 0 && id > 0 && Decode(id, text, e)) byId[id] = std::move(e);
  }
  for (auto& [id, e] : byId) {
    g.next = std::max(g.next, id + 1);
    g.kept.push_back(std::move(e));
  }
  while (int64_t(g.kept.size()) > kKeep) g.kept.pop_front();
}
}  // namespace

bool EventLog::Open(const std::string& dir) {
  Close();
  g.isOpen = true;
  g.dir = dir;
  g.prefix = web::RecordPrefix(dir, "events");
  g.persistent = !g.prefix.empty() && web::StorageAvailable();
  if (g.persistent) LoadStored();
  if (!dir.empty() && !g.persistent) {
    Log::Error("event log: the browser gives no storage; events of this run stay in memory");
    return false;
  }
  return true;
}

void EventLog::EnsureOpen() {
  std::string dir = PlayerPrefs::DataDirectory();
  if (!g.isOpen || dir != g.dir) Open(dir);
}

void EventLog::Close() { g = State{}; }

std::string EventLog::Path() { return g.persistent ? "localStorage:" + g.prefix : ""; }

void EventLog::Append(const std::string& service, const std::string& name, const std::string& paramsJson) {
  EnsureOpen();
  LoggedEvent e{g.next++, Clock::NowUtc().ToString(), service, name, paramsJson};
  g.kept.push_back(e);
  if (g.persistent) {
    nlohmann::json j{{"time", e.time}, {"service", e.service}, {"name", e.name}, {"params", e.params}};
    bool ok = web::StorageSet(g.prefix + "next", std::to_string(g.next)) && web::StorageSet(ItemKey(e.id), j.dump());
    if (!ok) Log::Warning("event log: cannot append " + name + " (the browser refused the write)");
  }
  while (int64_t(g.kept.size()) > kKeep) {
    if (g.persistent) web::StorageRemove(ItemKey(g.kept.front().id));
    g.kept.pop_front();
  }
}

std::vector<LoggedEvent> EventLog::Last(int n) {
  EnsureOpen();
  size_t take = std::min(g.kept.size(), size_t(std::max(n, 0)));
  return std::vector<LoggedEvent>(g.kept.end() - static_cast<std::ptrdiff_t>(take), g.kept.end());
}

// The events still held: the log keeps only the last kKeep.
int64_t EventLog::Count() {
  EnsureOpen();
  return int64_t(g.kept.size());
}

bool EventLog::ReadFile(const std::string& dir, int, std::vector<LoggedEvent>&, std::string& error) {
  error = "the browser build keeps its event log in the page's storage, not in " + dir;
  return false;
}

}  // namespace engine::services
