#include "platform/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/Log.h"
#include "platform/PrefsCache.h"
#include "platform/PrefsWriteLog.h"

namespace engine {
namespace {

// The file's kind column holds these numbers.
using prefs::kFloat;
using prefs::kInt;
using prefs::kString;
using prefs::Value;
using prefs::Values;

struct Store {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* check = nullptr;  // PRAGMA quick_check, run before every backup refresh
  std::string dir;
  bool readOnly = false;
  int lockFd = -1;
  // The backup was refreshed and nothing was written since: a safe point with nothing new
  // (the exit right after a level end) does not copy the same file again.
  bool backupCurrent = false;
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
  if (g.check) sqlite3_finalize(g.check);
  if (g.db) sqlite3_close_v2(g.db);
  g.upsert = g.remove = g.check = nullptr;
  g.db = nullptr;
}

void ReleaseLock() {
  if (g.lockFd >= 0) ::close(g.lockFd);  // closing drops the flock
  g.lockFd = -1;
}

void ResetMemory() {
  prefs::Reset();
  CloseDb();
  ReleaseLock();
  g.readOnly = false;
  g.backupCurrent = false;
  g.dir.clear();
}

enum class OpenResult { Ok, Damaged, Unavailable };

// Only a file SQLite reads as not a database, or as a database with broken pages, is damage.
// A locked, write-protected, full or failing disk says nothing about the file: moving it aside
// would hide the player's progress for no reason.
bool IsDamage(int primary) { return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB; }

// Reads every row into `out`; shared by the writable and the read-only open.
int LoadRows(sqlite3* db, Values& out) {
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

// ORBLINK_WRITE_LOG names a file that gets a line before each write to the store and one
// after it was committed (platform/PrefsWriteLog.h): the crash harness checks a killed game's
// store against the writes it had acknowledged. Each line is one write(2) on an O_APPEND
// descriptor, so a kill leaves whole lines only.
int WriteLogFd() {
  static int fd = [] {
    const char* path = std::getenv("ORBLINK_WRITE_LOG");
    return path && *path ? ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
  }();
  return fd;
}

void LogLine(const std::string& line) {
  if (int fd = WriteLogFd(); fd >= 0 && ::write(fd, line.data(), line.size()) < 0)
    Log::Warning("PlayerPrefs: the write log cannot be written");
}

// "W <key> <value>" before a write.
void LogWrite(const std::string& key, const Value* v) {
  if (WriteLogFd() < 0) return;
  std::string line = "W " + (key == "*" ? key : WriteLogKey(key)) + " ";
  if (!v) {
    line += "-";
  } else {
    PlayerPrefs::Entry e;
    e.kind = v->kind == kInt     ? PlayerPrefs::Kind::Int
             : v->kind == kFloat ? PlayerPrefs::Kind::Float
                                 : PlayerPrefs::Kind::String;
    e.i = v->i;
    e.f = v->f;
    e.s = v->s;
    line += WriteLogValue(e);
  }
  LogLine(line + "\n");
}

// The copy of the last store that read whole, refreshed at safe points. When the file itself
// is lost, damaged or emptied (a disk error, a restore of the wrong file), play goes on from
// here instead of from level 1.
std::string BackupPath(const std::string& path) { return path + ".bak"; }

// One connection to a store file; only the open writable one has its statements.
class FileBackend final : public prefs::Backend {
 public:
  explicit FileBackend(sqlite3* db, sqlite3_stmt* upsert = nullptr, sqlite3_stmt* remove = nullptr)
      : db_(db), upsert_(upsert), remove_(remove) {}

  bool WriteKey(const std::string& key, const Value* v) override {
    assert(upsert_ && remove_);
    g.backupCurrent = false;
    sqlite3_stmt* st = v ? upsert_ : remove_;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (v) {
      sqlite3_bind_int(st, 2, v->kind);
      if (v->kind == kInt) sqlite3_bind_int64(st, 3, v->i); else sqlite3_bind_null(st, 3);
      if (v->kind == kFloat) sqlite3_bind_double(st, 4, v->f); else sqlite3_bind_null(st, 4);
      if (v->kind == kString)
        sqlite3_bind_text(st, 5, v->s.data(), static_cast<int>(v->s.size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(st, 5);
    }
    LogWrite(key, v);
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // Inside the restore's transaction nothing is committed yet.
    if (rc == SQLITE_DONE && sqlite3_get_autocommit(db_)) LogLine("A\n");
    return rc == SQLITE_DONE;
  }

  bool DeleteAll() override {
    // A reset the player asked for must not come back from the backup on the next start.
    if (const char* file = sqlite3_db_filename(db_, "main"); file && *file)
      ::unlink(BackupPath(file).c_str());
    g.backupCurrent = false;
    LogWrite("*", nullptr);
    bool ok = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) LogLine("A\n");
    return ok;
  }

  bool LoadAll(Values& out) override {
    rc_ = LoadRows(db_, out);
    return rc_ == SQLITE_OK;
  }
  int LoadResult() const { return rc_; }

  std::string WriteError() override { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* upsert_;
  sqlite3_stmt* remove_;
  int rc_ = SQLITE_OK;
};
// The open file's, attached to the cache while the store is writable.
FileBackend g_file{nullptr};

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

  // Every commit reaches the journal (WAL) before the call returns, so a killed game loses
  // nothing. NORMAL leaves the journal's fsync to the checkpoints of the safe points (a level's
  // end, the exit): a commit's fsync took 0.2-3.5 ms of the frame that set a value, and a power
  // cut between safe points can only take back the last commits, never damage the file.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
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

  sqlite3_stmt* up = nullptr;
  sqlite3_stmt* rm = nullptr;
  rc = sqlite3_prepare_v3(db,
                          "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval)"
                          " VALUES(?1, ?2, ?3, ?4, ?5)",
                          -1, SQLITE_PREPARE_PERSISTENT, &up, nullptr);
  sqlite3_stmt* check = nullptr;
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                            &rm, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(db, "PRAGMA quick_check", -1, SQLITE_PREPARE_PERSISTENT, &check, nullptr);
  FileBackend file(db, up, rm);
  if (rc == SQLITE_OK && !prefs::Load(file)) rc = file.LoadResult();
  if (rc != SQLITE_OK) {
    for (sqlite3_stmt* made : {up, rm, check})
      if (made) sqlite3_finalize(made);
    return fail(rc);
  }
  g.db = db;
  g.upsert = up;
  g.remove = rm;
  g.check = check;
  g_file = file;
  prefs::Attach(&g_file);
  return OpenResult::Ok;
}

// A file name as a URI path: a data folder named with '?', '#' or '%' would otherwise end the
// path early or be read as parameters and open another file.
std::string UriPath(const std::string& path) {
  std::string out = "file:";
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Reads every row of `path` without writing anything beside it; `uri` picks how.
bool LoadWithoutWriting(const std::string& path, const char* uri, Values& out, std::string& error) {
  sqlite3* db = nullptr;
  std::string name = UriPath(path) + uri;
  int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    rc = LoadRows(db, out);
  }
  if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close_v2(db);
  return rc == SQLITE_OK;
}

// Hands rows already read to the cache.
class RowsBackend final : public prefs::Backend {
 public:
  explicit RowsBackend(Values rows) : rows_(std::move(rows)) {}
  bool WriteKey(const std::string&, const Value*) override { return false; }
  bool DeleteAll() override { return false; }
  bool LoadAll(Values& out) override {
    out = std::move(rows_);
    return true;
  }
  std::string WriteError() override { return "not writable"; }

 private:
  Values rows_;
};

void LoadIntoCache(Values rows) {
  RowsBackend from(std::move(rows));
  prefs::Load(from);
}

// What can be read when the file cannot be written: the rows go to the cache, the connection
// is closed again, and the run keeps its changes in memory. `immutable` reads a folder where
// SQLite cannot even make its shared-memory file (it then skips an un-checkpointed -wal).
bool LoadReadOnly(const std::string& path, std::string& error) {
  for (const char* uri : {"?mode=ro", "?immutable=1"}) {
    Values rows;
    if (LoadWithoutWriting(path, uri, rows, error)) {
      LoadIntoCache(std::move(rows));
      return true;
    }
  }
  return false;
}

// Rows of the backup; false when there is none or it does not read whole. The backup is never
// written to while read, so no journal of it is looked for.
bool LoadBackup(const std::string& path, Values& out) {
  std::string bak = BackupPath(path), error;
  if (!FileExists(bak)) return false;
  if (LoadWithoutWriting(bak, "?immutable=1", out, error)) return true;
  Log::Warning("PlayerPrefs: the backup " + bak + " cannot be read either (" + error + ")");
  out.clear();
  return false;
}

std::string BackupTime(const std::string& path) {
  struct stat st {};
  if (::stat(BackupPath(path).c_str(), &st) != 0) return "an earlier run";
  std::tm t{};
  gmtime_r(&st.st_mtime, &t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &t);
  return buf;
}

// The store's pages still read as a whole database (no disk fault since it was opened).
bool ReadsWhole() {
  assert(g.check);
  bool ok = sqlite3_step(g.check) == SQLITE_ROW &&
            std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(g.check, 0)), "ok") == 0;
  sqlite3_reset(g.check);
  return ok;
}

// Copies the store file, just checkpointed so it alone holds every value and checked to read
// whole (a damaged store never replaces a good backup), under a temporary name, makes the copy
// durable and then swaps it in: a kill or a power cut at any instant leaves either the old
// backup or the new one, whole. One fsync, for the copy (SQLite's own copy, VACUUM INTO, costs
// some forty). The folder is not synced after the rename: that would only make the newer name
// survive a power cut in the seconds before the next commit syncs the file system's journal
// anyway, at the cost of a third disk flush per level end, and the main file, synced by the
// checkpoint, holds the same values. An empty store is not copied: it would only replace
// progress that may still be needed.
bool WriteBackup() {
  if (!g.db || g.readOnly || prefs::Empty()) return false;
  if (!ReadsWhole()) {
    Log::Error("PlayerPrefs: the store no longer reads whole; the backup is kept as it was");
    return false;
  }
  std::string path = g.dir + "/" + kFileName, bak = BackupPath(path), tmp = bak + ".tmp";
  auto fail = [&](const char* what) {
    Log::Warning(std::string("PlayerPrefs: could not refresh the backup (") + what + ": " +
                 std::strerror(errno) + ")");
    ::unlink(tmp.c_str());
    return false;
  };
  int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail("read");
  int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return fail("create");
  }
  char buf[1 << 16];
  ssize_t n = 0;
  bool ok = true;
  while (ok && (n = ::read(in, buf, sizeof buf)) > 0)
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
  ok = ok && n == 0 && ::fsync(out) == 0;
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) return fail("write");
  if (std::rename(tmp.c_str(), bak.c_str()) != 0) return fail("rename");
  g.backupCurrent = true;
  return true;
}

// At a safe point: the backup is refreshed unless it already holds what the file holds.
void RefreshBackup() {
  if (PlayerPrefs::PendingWrites() > 0) return;
  if (g.backupCurrent && FileExists(BackupPath(g.dir + "/" + kFileName))) return;
  WriteBackup();
}

// Writes the backup's rows into the freshly opened, empty store and reads them back into the
// cache. False when there is no backup with anything in it; `savedAt` says when it was made.
bool RestoreBackup(const std::string& path, std::string& savedAt) {
  Values rows;
  if (!LoadBackup(path, rows) || rows.empty()) return false;
  savedAt = BackupTime(path);
  // One transaction: a kill halfway leaves the empty store, and the backup, as they were.
  bool ok = sqlite3_exec(g.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (const auto& [key, v] : rows) ok = ok && g_file.WriteKey(key, &v);
  ok = ok && sqlite3_exec(g.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    // The progress is shown all the same; this run cannot keep it, and says so.
    sqlite3_exec(g.db, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error(std::string("PlayerPrefs: could not write the backup's values back (") +
               sqlite3_errmsg(g.db) + ")");
    prefs::Attach(nullptr);
    g.readOnly = true;
    LoadIntoCache(std::move(rows));
    return true;
  }
  prefs::Load(g_file);
  Log::Info("PlayerPrefs: restored " + std::to_string(rows.size()) + " values from " + BackupPath(path));
  return true;
}

// Either way the main file alone then holds every value, so a copy of it is whole. At a safe
// point during play (RESTART) the -wal keeps its size and the next commits overwrite it from
// the start: cutting it to nothing there would cost a flush of the file system's journal, and
// make every later commit grow the file again, which costs one more. At open and at exit it is
// emptied (TRUNCATE), so no journal stays behind between runs.
enum class Fold { KeepJournal, EmptyJournal };
bool Checkpoint(Fold how = Fold::EmptyJournal) {
  if (!g.db) return true;
  int mode = how == Fold::KeepJournal ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_TRUNCATE;
  return sqlite3_wal_checkpoint_v2(g.db, nullptr, mode, nullptr, nullptr) == SQLITE_OK;
}

void Notify(const std::string& text) {
  Log::Error("PlayerPrefs: " + text);
  prefs::AddNotice(text);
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

}  // namespace

void PlayerPrefs::Save() {
  prefs::FlushPending();
  if (!Checkpoint(Fold::KeepJournal)) {
    Log::Warning(std::string("PlayerPrefs: checkpoint failed (") + sqlite3_errmsg(g.db) + ")");
    return;
  }
  RefreshBackup();
}

bool PlayerPrefs::ReadOnly() { return g.readOnly; }

namespace {
bool OpenReadOnly(const std::string& where, const std::string& path, const std::string& why) {
  std::string error;
  Values rows;
  if (!FileExists(path) || LoadReadOnly(path, error)) {
    // A store that reads as empty while the backup holds progress lost its content.
    if (prefs::Empty() && LoadBackup(path, rows)) LoadIntoCache(std::move(rows));
    g.dir = where;
    g.readOnly = true;
    Notify("Progress cannot be saved: " + why + ". This run shows what was saved and keeps changes only until you quit.");
    return true;
  }
  if (LoadBackup(path, rows)) {
    LoadIntoCache(std::move(rows));
    g.dir = where;
    g.readOnly = true;
    Notify("Your progress cannot be opened: " + why + " (" + error + "). This run shows the copy saved at " +
           BackupTime(path) + " and keeps changes only until you quit.");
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
      prefs::AddNotice("Your saved progress cannot be read; this run does not save.");
      return false;
    }
    Log::Error("PlayerPrefs: " + path + " cannot be read (" + error + "); moved it to " + movedTo);
    r = TryOpen(path, error);
    std::string savedAt;
    if (r == OpenResult::Ok && RestoreBackup(path, savedAt))
      prefs::AddNotice("Your saved progress was damaged and could not be read. A copy is kept in " +
                       movedTo + "; the game goes on from the progress saved at " + savedAt + ".");
    else
      prefs::AddNotice("Your saved progress was damaged and could not be read. A copy is kept in " +
                       movedTo + "; the game starts over.");
  } else if (r == OpenResult::Ok && prefs::Empty()) {
    // A file that reads whole but holds nothing while the backup holds progress was emptied or
    // replaced (truncated, deleted, or copied without its journal): go on from the backup.
    std::string savedAt;
    if (RestoreBackup(path, savedAt))
      Notify("Your saved progress was missing from its file; the game goes on from the progress saved at " +
             savedAt + ".");
  }
  if (r == OpenResult::Unavailable) return OpenReadOnly(where, path, error);
  if (r != OpenResult::Ok) {
    Log::Error("PlayerPrefs: cannot open " + path + " (" + error +
               "); progress is kept in memory only");
    prefs::AddNotice("Your progress cannot be saved (" + error + "); this run does not save.");
    return false;
  }
  g.dir = where;
  // A -wal left by a killed run is folded in now, while nothing else is happening; the store
  // just read whole is the newest good copy.
  if (Checkpoint() && PendingWrites() == 0) WriteBackup();
  return true;
}

void PlayerPrefs::UseMemory() { ResetMemory(); }

void PlayerPrefs::Close() {
  prefs::FlushPending();
  if (PendingWrites() > 0)
    Log::Error("PlayerPrefs: " + std::to_string(PendingWrites()) +
               " values never reached the disk and are lost on close");
  // Everything is already committed to the -wal file; folding it into the store file now
  // leaves one self-contained file behind instead of a journal that grows run after run.
  if (!Checkpoint())
    Log::Warning(std::string("PlayerPrefs: could not checkpoint the store on close (") +
                 sqlite3_errmsg(g.db) + "); SQLite replays its journal next time");
  else
    RefreshBackup();
  ResetMemory();
}

std::string PlayerPrefs::DataDirectory() { return g.dir; }

}  // namespace engine
