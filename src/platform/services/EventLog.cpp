#include "platform/services/EventLog.h"

#include <sqlite3.h>

#include <cassert>
#include <filesystem>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace engine::services {

namespace {
sqlite3* db = nullptr;
std::string openDir;   // directory of the open log; "" for memory
bool isOpen = false;
// Opened by EnsureOpen for the preferences' directory (and so follows it), not by Open.
bool followsPrefs = false;
sqlite3_stmt* insertStmt = nullptr;

constexpr const char* kFile = "events.sqlite";
// A log in memory keeps at least this many of the newest events.
constexpr int64_t kMemoryEvents = 10000;
constexpr int64_t kMemoryTrimEvery = 1000;

bool Exec(sqlite3* d, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(d, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    Log::Error(std::string("event log: ") + (err ? err : "?"));
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool Prepare(sqlite3* d) {
  // WAL keeps every committed append across a crash of the process; NORMAL sync only risks
  // the last appends on a power cut, which an analytics log can afford.
  if (!Exec(d, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT,"
               " time TEXT NOT NULL, service TEXT NOT NULL, name TEXT NOT NULL,"
               " params TEXT NOT NULL DEFAULT '{}');"))
    return false;
  return sqlite3_prepare_v2(d, "INSERT INTO events(time, service, name, params) VALUES(?,?,?,?)", -1,
                            &insertStmt, nullptr) == SQLITE_OK;
}

std::vector<LoggedEvent> Query(sqlite3* d, int n) {
  std::vector<LoggedEvent> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(d,
                         "SELECT id, time, service, name, params FROM "
                         "(SELECT * FROM events ORDER BY id DESC LIMIT ?) ORDER BY id ASC",
                         -1, &st, nullptr) != SQLITE_OK)
    return out;
  sqlite3_bind_int(st, 1, n < 0 ? 0 : n);
  while (sqlite3_step(st) == SQLITE_ROW) {
    LoggedEvent e;
    e.id = sqlite3_column_int64(st, 0);
    auto text = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    e.time = text(1);
    e.service = text(2);
    e.name = text(3);
    e.params = text(4);
    out.push_back(std::move(e));
  }
  sqlite3_finalize(st);
  return out;
}
}  // namespace

bool EventLog::Open(const std::string& dir) {
  Close();
  followsPrefs = false;
  std::string path = dir.empty() ? ":memory:" : (std::filesystem::path(dir) / kFile).string();
  openDir = dir;
  isOpen = true;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      !Prepare(db)) {
    Log::Error("event log " + path + " cannot be opened; events of this run stay in memory");
    if (insertStmt) sqlite3_finalize(insertStmt);
    insertStmt = nullptr;
    sqlite3_close(db);
    db = nullptr;
    openDir.clear();
    if (sqlite3_open(":memory:", &db) != SQLITE_OK || !Prepare(db)) {
      sqlite3_close(db);
      db = nullptr;
    }
    return false;
  }
  return true;
}

void EventLog::EnsureOpen() {
  if (isOpen && !followsPrefs) return;
  std::string dir = PlayerPrefs::DataDirectory();
  if (!isOpen || dir != openDir) {
    Open(dir);
    followsPrefs = true;
  }
}

void EventLog::Close() {
  if (insertStmt) sqlite3_finalize(insertStmt);
  insertStmt = nullptr;
  if (db) sqlite3_close(db);
  db = nullptr;
  isOpen = false;
  openDir.clear();
}

std::string EventLog::Path() {
  return openDir.empty() ? "" : (std::filesystem::path(openDir) / kFile).string();
}

void EventLog::Append(const std::string& service, const std::string& name, const std::string& paramsJson) {
  EnsureOpen();
  if (!db || !insertStmt) return;
  std::string time = Clock::NowUtc().ToString();
  sqlite3_reset(insertStmt);
  sqlite3_bind_text(insertStmt, 1, time.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insertStmt, 2, service.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insertStmt, 3, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insertStmt, 4, paramsJson.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(insertStmt) != SQLITE_DONE) {
    Log::Warning("event log: cannot append " + name + ": " + sqlite3_errmsg(db));
    return;
  }
  // Nobody reads a log in memory after the run, and a long headless run (the bot's soak) would
  // grow it without bound: it keeps the newest events only, trimmed in batches.
  if (openDir.empty() && sqlite3_last_insert_rowid(db) % kMemoryTrimEvery == 0) {
    std::string trim = "DELETE FROM events WHERE id <= " +
                       std::to_string(sqlite3_last_insert_rowid(db) - kMemoryEvents);
    Exec(db, trim.c_str());
  }
}

std::vector<LoggedEvent> EventLog::Last(int n) {
  EnsureOpen();
  return db ? Query(db, n) : std::vector<LoggedEvent>{};
}

int64_t EventLog::Count() {
  EnsureOpen();
  if (!db) return 0;
  sqlite3_stmt* st = nullptr;
  int64_t n = 0;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM events", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

bool EventLog::ReadFile(const std::string& dir, int n, std::vector<LoggedEvent>& out, std::string& error) {
  std::string path = (std::filesystem::path(dir) / kFile).string();
  if (!std::filesystem::exists(path)) {
    error = "no event log at " + path;
    return false;
  }
  sqlite3* d = nullptr;
  // Read-write open so SQLite may replay a WAL left by a crashed run; nothing is changed.
  if (sqlite3_open_v2(path.c_str(), &d, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    error = "cannot open event log " + path + ": " + (d ? sqlite3_errmsg(d) : "?");
    sqlite3_close(d);
    return false;
  }
  sqlite3_busy_timeout(d, 2000);
  out = Query(d, n);
  sqlite3_close(d);
  return true;
}

}  // namespace engine::services
