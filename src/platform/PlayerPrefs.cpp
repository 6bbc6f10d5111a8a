#include "platform/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Log.h"

namespace engine {
namespace {

// Stored in the kind column; the numbers are part of the file format.
enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

struct Value {
  int kind = kInt;
  int64_t i = 0;  // the file keeps 64-bit integers; int callers get the ones that fit
  double f = 0.0;  // the file keeps doubles; float callers read it narrowed
  std::string s;
};

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  std::string dir;
  std::unordered_map<std::string, Value> cache;
  // Keys whose last write or delete did not reach the file; retried when writes work again.
  std::unordered_set<std::string> pending;
  bool pendingDeleteAll = false;
  bool failing = false;  // one error line per run of failed writes, not one per write
  bool readOnly = false;
  int lockFd = -1;
  // What the player must be told about the store; shown in the window by the game.
  std::vector<std::string> notices;
};
Store g;

const char* kFileName = "prefs.sqlite3";

std::string ResolveDirectory(const std::string& dir) {
  if (!dir.empty()) return dir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/orblink";  // relative values are invalid
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/orblink";
  return "";
}

bool MakeDirectories(const std::string& dir) {
  for (size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    std::string prefix = dir.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

void CloseDb() {
  if (g.upsert) sqlite3_finalize(g.upsert);
  if (g.remove) sqlite3_finalize(g.remove);
  if (g.db) sqlite3_close_v2(g.db);
  g.upsert = g.remove = nullptr;
  g.db = nullptr;
}

void ReleaseLock() {
  if (g.lockFd >= 0) ::close(g.lockFd);  // closing drops the flock
  g.lockFd = -1;
}

void ResetMemory() {
  CloseDb();
  ReleaseLock();
  g.readOnly = false;
  g.cache.clear();
  g.pending.clear();
  g.pendingDeleteAll = false;
  g.failing = false;
  g.dir.clear();
}

enum class OpenResult { Ok, Damaged, Unavailable };

// Only a file SQLite reads as not a database, or as a database with broken pages, is damage.
// A locked, write-protected, full or failing disk says nothing about the file: moving it aside
// would hide the player's progress for no reason.
bool IsDamage(int primary) { return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB; }

// Reads every row into `out`; shared by the writable and the read-only open.
int LoadRows(sqlite3* db, std::unordered_map<std::string, Value>& out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ival, fval, sval FROM prefs", -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(st, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    Value v;
    v.kind = sqlite3_column_int(st, 1);
    switch (v.kind) {
      case kInt: v.i = sqlite3_column_int64(st, 2); break;
      case kFloat: v.f = sqlite3_column_double(st, 3); break;
      case kString: {
        const void* p = sqlite3_column_blob(st, 4);
        if (p) v.s.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, 4)));
        break;
      }
      default:
        // Left in the file untouched: a newer build may know the kind.
        Log::Warning("PlayerPrefs: ignoring key \"" + key + "\" of unknown kind " +
                     std::to_string(v.kind));
        continue;
    }
    out[std::move(key)] = std::move(v);
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens, checks and loads the file into a fresh cache.
OpenResult TryOpen(const std::string& path, std::string& error) {
  // Create the file ourselves so it is private from the first byte; SQLite gives its -wal and
  // -shm companions the same mode.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    int primary = code & 0xff;
    if (db) sqlite3_close_v2(db);
    return IsDamage(primary) ? OpenResult::Damaged : OpenResult::Unavailable;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db, 2000);
  sqlite3_extended_result_codes(db, 0);

  // WAL keeps a commit to one fsync; FULL makes that fsync happen before the call returns.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL,"
      " ival INTEGER, fval REAL, sval TEXT);";
  rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);

  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(st);
  std::string verdict =
      rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail(rc);
  if (verdict != "ok") {
    sqlite3_close_v2(db);
    error = "integrity check failed: " + verdict;
    return OpenResult::Damaged;
  }

  std::unordered_map<std::string, Value> loaded;
  rc = LoadRows(db, loaded);
  if (rc != SQLITE_OK) return fail(rc);

  sqlite3_stmt* up = nullptr;
  sqlite3_stmt* rm = nullptr;
  rc = sqlite3_prepare_v3(db,
                          "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval)"
                          " VALUES(?1, ?2, ?3, ?4, ?5)",
                          -1, SQLITE_PREPARE_PERSISTENT, &up, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                            &rm, nullptr);
  if (rc != SQLITE_OK) {
    if (up) sqlite3_finalize(up);
    return fail(rc);
  }
  g.db = db;
  g.upsert = up;
  g.remove = rm;
  g.cache = std::move(loaded);
  return OpenResult::Ok;
}

// What can be read when the file cannot be written: the rows go to the cache, the connection
// is closed again, and the run keeps its changes in memory. `immutable` reads a folder where
// SQLite cannot even make its shared-memory file (it then skips an un-checkpointed -wal).
bool LoadReadOnly(const std::string& path, std::string& error) {
  for (const char* uri : {"?mode=ro", "?immutable=1"}) {
    sqlite3* db = nullptr;
    std::string name = "file:" + path + uri;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unordered_map<std::string, Value> loaded;
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, 2000);
      rc = LoadRows(db, loaded);
    }
    if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK) {
      g.cache = std::move(loaded);
      return true;
    }
  }
  return false;
}

bool Checkpoint() {
  if (!g.db) return true;
  // TRUNCATE leaves the -wal empty, so a copy of the main file alone holds every value.
  return sqlite3_wal_checkpoint_v2(g.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
         SQLITE_OK;
}

void Notify(const std::string& text) {
  Log::Error("PlayerPrefs: " + text);
  g.notices.push_back(text);
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  gmtime_r(&now, &t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &t);
  return buf;
}

// Keeps the damaged file (and its journal companions, under matching names so SQLite would
// pair them again) for anyone who wants to recover it. A stale -wal left beside a fresh file
// could be replayed into it, so the companions must move too.
bool MoveAside(const std::string& path, std::string& movedTo) {
  std::string base = path + ".corrupt-" + UtcStamp();
  movedTo = base;
  for (int n = 1; FileExists(movedTo); ++n) movedTo = base + "-" + std::to_string(n);
  if (std::rename(path.c_str(), movedTo.c_str()) != 0) return false;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string from = path + suffix;
    if (FileExists(from)) std::rename(from.c_str(), (movedTo + suffix).c_str());
  }
  return true;
}

// One row to the file; the cache already holds the truth for this run.
bool WriteRow(const std::string& key) {
  if (!g.db) return true;
  auto it = g.cache.find(key);
  sqlite3_stmt* st = it == g.cache.end() ? g.remove : g.upsert;
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (it != g.cache.end()) {
    const Value& v = it->second;
    sqlite3_bind_int(st, 2, v.kind);
    if (v.kind == kInt) sqlite3_bind_int64(st, 3, v.i); else sqlite3_bind_null(st, 3);
    if (v.kind == kFloat) sqlite3_bind_double(st, 4, v.f); else sqlite3_bind_null(st, 4);
    if (v.kind == kString)
      sqlite3_bind_text(st, 5, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(st, 5);
  }
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return rc == SQLITE_DONE;
}

bool WriteDeleteAll() {
  return !g.db || sqlite3_exec(g.db, "DELETE FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void NoteFailure(const std::string& what) {
  if (!g.failing)
    Log::Error("PlayerPrefs: could not save " + what + " (" + sqlite3_errmsg(g.db) +
               "); keeping it in memory for this run");
  g.failing = true;
}

void FlushPending() {
  if (!g.db) return;
  if (g.pendingDeleteAll) {
    if (!WriteDeleteAll()) return;
    g.pendingDeleteAll = false;
  }
  for (auto it = g.pending.begin(); it != g.pending.end();) {
    if (!WriteRow(*it)) return;
    it = g.pending.erase(it);
  }
  if (g.failing) Log::Info("PlayerPrefs: saving works again; held values are written");
  g.failing = false;
}

void Persist(const std::string& key) {
  if (!g.db) return;
  if (WriteRow(key)) {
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
    // Game code sets some values every frame; an unchanged value is already on disk.
    if (same && !g.pending.count(key) && !g.pendingDeleteAll) return;
    it->second = std::move(v);
  } else {
    g.cache.emplace(key, std::move(v));
  }
  Persist(key);
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) {
  auto it = g.cache.find(key);
  if (it == g.cache.end() || it->second.kind != kInt) return def;
  int64_t v = it->second.i;
  // A cut-down value would be a plainly wrong amount; the caller's default is at least its own.
  return v >= INT32_MIN && v <= INT32_MAX ? static_cast<int>(v) : def;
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

void PlayerPrefs::SetInt(const std::string& key, int v) {
  Value x;
  x.kind = kInt;
  x.i = v;
  Put(key, std::move(x));
}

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
  if (!g.db) return;
  if (WriteDeleteAll()) {
    g.pendingDeleteAll = false;
    g.failing = false;
  } else {
    NoteFailure("the deletion of all keys");
    g.pendingDeleteAll = true;
  }
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
  std::vector<Entry> out;
  out.reserve(g.cache.size());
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

void PlayerPrefs::Save() {
  FlushPending();
  if (!Checkpoint())
    Log::Warning(std::string("PlayerPrefs: checkpoint failed (") + sqlite3_errmsg(g.db) + ")");
}

bool PlayerPrefs::ReadOnly() { return g.readOnly; }

std::vector<std::string> PlayerPrefs::TakeNotices() {
  std::vector<std::string> out;
  out.swap(g.notices);
  return out;
}

int PlayerPrefs::PendingWrites() {
  return static_cast<int>(g.pending.size()) + (g.pendingDeleteAll ? 1 : 0);
}

namespace {
bool OpenReadOnly(const std::string& where, const std::string& path, const std::string& why) {
  std::string error;
  if (!FileExists(path) || LoadReadOnly(path, error)) {
    g.dir = where;
    g.readOnly = true;
    Notify("Progress cannot be saved: " + why + ". This run shows what was saved and keeps changes only until you quit.");
    return true;
  }
  Notify("Your progress cannot be opened: " + why + " (" + error + "). This run does not save.");
  return false;
}
}  // namespace

bool PlayerPrefs::Open(const std::string& dir) {
  Close();
  std::string where = ResolveDirectory(dir);
  if (where.empty()) {
    Log::Error("PlayerPrefs: no data directory (HOME is not set); progress is kept in memory only");
    return false;
  }
  if (!MakeDirectories(where)) {
    Log::Error("PlayerPrefs: cannot create " + where + " (" + std::strerror(errno) +
               "); progress is kept in memory only");
    return false;
  }
  std::string path = where + "/" + kFileName;
  std::string error;

  // Two copies writing one folder roll each other's progress back; the second only reads.
  std::string lockPath = where + "/prefs.lock";
  g.lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (g.lockFd < 0) g.lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (g.lockFd >= 0 && ::flock(g.lockFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ReleaseLock();
    return OpenReadOnly(where, path, "another copy of Orblink is using this data folder");
  }

  OpenResult r = TryOpen(path, error);
  if (r == OpenResult::Damaged) {
    std::string movedTo;
    if (!MoveAside(path, movedTo)) {
      Log::Error("PlayerPrefs: " + path + " cannot be read (" + error +
                 ") nor moved aside; progress is kept in memory only");
      g.notices.push_back("Your saved progress cannot be read; this run does not save.");
      return false;
    }
    Log::Error("PlayerPrefs: " + path + " cannot be read (" + error + "); moved it to " +
               movedTo + " and started an empty store");
    g.notices.push_back("Your saved progress was damaged and could not be read. A copy is kept in " +
                        movedTo + "; the game starts over.");
    r = TryOpen(path, error);
  }
  if (r == OpenResult::Unavailable) return OpenReadOnly(where, path, error);
  if (r != OpenResult::Ok) {
    Log::Error("PlayerPrefs: cannot open " + path + " (" + error +
               "); progress is kept in memory only");
    g.notices.push_back("Your progress cannot be saved (" + error + "); this run does not save.");
    return false;
  }
  g.dir = where;
  // A -wal left by a killed run is folded in now, while nothing else is happening.
  Checkpoint();
  return true;
}

void PlayerPrefs::UseMemory() { ResetMemory(); }

void PlayerPrefs::Close() {
  FlushPending();
  if (PendingWrites() > 0)
    Log::Error("PlayerPrefs: " + std::to_string(PendingWrites()) +
               " values never reached the disk and are lost on close");
  // Everything is already committed to the -wal file; folding it into the store file now
  // leaves one self-contained file behind instead of a journal that grows run after run.
  if (!Checkpoint())
    Log::Warning(std::string("PlayerPrefs: could not checkpoint the store on close (") +
                 sqlite3_errmsg(g.db) + "); SQLite replays its journal next time");
  ResetMemory();
}

std::string PlayerPrefs::DataDirectory() { return g.dir; }

}  // namespace engine
