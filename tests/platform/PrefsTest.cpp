/*
 * Runs the PlayerPrefs store against real SQLite files: typed round trips, reopening, deletion,
 * locking, failed writes, damage and recovery from the ".bak" copy. The store is process-wide
 * static state, so the fixture gives each test a temporary folder of its own and returns the store
 * to memory afterwards. Most tests write values, close or reopen the store, disturb its files from
 * outside (junk bytes, a lock, a second connection, a killed child) and then check values, notices
 * and what is on disk. The helpers look at the files through their own SQLite connection or stat,
 * so their answers do not rest on what the store believes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// Gives each test a fresh root folder and cleans up the shared store and log sink. The log level
// is not reset here, so a test that turns it off must set it back to Info itself.
class PrefsTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the X characters in place, so it needs the string's own writable buffer, and
  // it creates the folder.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orblink-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    // The data folder is only named, not created: Open has to make it, and a test that plants a
    // file first must create it itself.
    dir = root + "/data";
  }
  // The store leaves its file before the folder is removed. Draining the notices keeps them out of
  // the next test, and clearing the sink matters because the sinks set here capture locals of a
  // test body that has ended.
  void TearDown() override {
    PlayerPrefs::UseMemory();
    PlayerPrefs::TakeNotices();
    engine::Log::SetSink(nullptr);
    fs::remove_all(root);
  }
  std::string File() const { return dir + "/prefs.sqlite3"; }
  std::string root, dir;
};

// Asks SQLite itself whether the file is sound, over a separate read-only connection. A sound file
// gives "ok"; otherwise the result is the last problem reported, since each row overwrites the one
// before, or one of the two fallback texts.
std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it must still be closed;
    // closing a null one does nothing.
    sqlite3_close(db);
    return "cannot open";
  }
  std::string verdict = "no answer";
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* out, int, char** v, char**) {
        *static_cast<std::string*>(out) = v[0] ? v[0] : "";
        // Zero lets sqlite3_exec go on to the next row; any other value would abort the query.
        return 0;
      },
      &verdict, nullptr);
  sqlite3_close(db);
  return verdict;
}

// Writes one table of values, and checks them in the current store.
struct Case {
  // Labels the trace and is passed to check. The write function spells the key out again, so both
  // texts must stay equal.
  std::string key;
  std::function<void()> write;
  std::function<void(const std::string&)> check;
};

// Each case acts on whichever store is current when it is called, so one table serves the memory
// store, the file store and the reopened file. Keys must differ between cases, because all writes
// run before the first check.
std::vector<Case> TypedCases() {
  // The length is given because a plain C string would end at the embedded zero byte and leave
  // just "a", hiding a store that cuts text there.
  const std::string nul("a\0b", 3);
  return {
      {"int.max", [] { PlayerPrefs::SetInt("int.max", INT_MAX); },
       [](const std::string& k) {
         EXPECT_EQ(PlayerPrefs::GetInt(k), INT_MAX);
         EXPECT_EQ(PlayerPrefs::GetFloat(k, 9.f), 9.f);  // other kinds read as their default
         EXPECT_EQ(PlayerPrefs::GetString(k, "d"), "d");
       }},
      {"int.min", [] { PlayerPrefs::SetInt("int.min", INT_MIN); },
       [](const std::string& k) { EXPECT_EQ(PlayerPrefs::GetInt(k, 1), INT_MIN); }},
      {"float", [] { PlayerPrefs::SetFloat("float", 1234.5678f); },
       [](const std::string& k) {
         EXPECT_EQ(PlayerPrefs::GetFloat(k), 1234.5678f);
         EXPECT_EQ(PlayerPrefs::GetInt(k, -1), -1);
       }},
      {"float.tiny", [] { PlayerPrefs::SetFloat("float.tiny", 1e-38f); },
       [](const std::string& k) { EXPECT_EQ(PlayerPrefs::GetFloat(k), 1e-38f); }},
      {"string", [nul] { PlayerPrefs::SetString("string", "héllo " + nul + " 世界"); },
       [nul](const std::string& k) {
         EXPECT_EQ(PlayerPrefs::GetString(k), "héllo " + nul + " 世界");
         EXPECT_EQ(PlayerPrefs::GetInt(k, 3), 3);
       }},
      {"empty", [] { PlayerPrefs::SetString("empty", ""); },
       [](const std::string& k) {
         // HasKey and the default "d" together tell a stored empty string from a missing key.
         EXPECT_TRUE(PlayerPrefs::HasKey(k));
         EXPECT_EQ(PlayerPrefs::GetString(k, "d"), "");
       }},
      // Keys come from content too; one that looks like SQL must stay just a key.
      {"k'); DROP TABLE prefs; --", [] { PlayerPrefs::SetInt("k'); DROP TABLE prefs; --", 7); },
       [](const std::string& k) { EXPECT_EQ(PlayerPrefs::GetInt(k), 7); }},
      {"kind.change",
       [] {
         // The second write must replace the kind as well as the value: afterwards GetInt gives
         // its default -2, not the old 5.
         PlayerPrefs::SetInt("kind.change", 5);
         PlayerPrefs::SetString("kind.change", "now text");
       },
       [](const std::string& k) {
         EXPECT_EQ(PlayerPrefs::GetInt(k, -2), -2);
         EXPECT_EQ(PlayerPrefs::GetString(k), "now text");
       }},
  };
}

// A missing key reads as the caller's default, or as zero or empty text when none is given.
void CheckAbsentDefaults() {
  EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
  EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("absent", 5), 5);
  EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.f);
  EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
  EXPECT_EQ(PlayerPrefs::GetString("absent", "0"), "0");
}

}  // namespace

// The same table is checked in memory first, then from disk after a close and reopen, so a failure
// shows whether the typing or the persistence broke.
TEST_F(PrefsTest, TypedValuesRoundTripInMemoryAndAcrossReopen) {
  PlayerPrefs::UseMemory();
  for (auto& c : TypedCases()) c.write();
  for (auto& c : TypedCases()) {
    SCOPED_TRACE("memory " + c.key);
    c.check(c.key);
  }
  CheckAbsentDefaults();

  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_EQ(PlayerPrefs::DataDirectory(), dir);
  for (auto& c : TypedCases()) c.write();
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("int.max"), 0) << "Close leaves an empty memory store";

  ASSERT_TRUE(PlayerPrefs::Open(dir));
  for (auto& c : TypedCases()) {
    SCOPED_TRACE("reopened " + c.key);
    c.check(c.key);
  }
  CheckAbsentDefaults();
  // The store is still open here; the check reads the file beside it through a second connection.
  EXPECT_EQ(IntegrityOf(File()), "ok");
}

// Open is called again without Close in between, so changes have to survive a direct reopen as
// well.
TEST_F(PrefsTest, DeletesPersist) {
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::DeleteKey("a");
  // Deleting a key that does not exist must leave the others alone; "b" still reads 2 below.
  PlayerPrefs::DeleteKey("never-there");
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  // A write after DeleteAll shows that the emptied store still takes values and that the wipe does
  // not reach later ones.
  PlayerPrefs::SetInt("c", 3);
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
}

TEST_F(PrefsTest, CreatesPrivateDirectoryAndFile) {
  // Neither "nested" nor "deeper" exists yet, so Open has to create the missing parents too.
  dir = root + "/nested/deeper";
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt("x", 1);
  struct stat st {};
  ASSERT_EQ(stat(File().c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries, leaving the permissions: read and
  // write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PrefsTest, DefaultDirectoryFollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied because the pointers from getenv may become invalid once setenv changes
  // the variables.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
  EXPECT_TRUE(PlayerPrefs::Open());
  EXPECT_EQ(PlayerPrefs::DataDirectory(), root + "/xdg/orblink");
  // With XDG_DATA_HOME gone, the folder has to be derived from HOME.
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", (root + "/home").c_str(), 1);
  EXPECT_TRUE(PlayerPrefs::Open());
  EXPECT_EQ(PlayerPrefs::DataDirectory(), root + "/home/.local/share/orblink");
  EXPECT_TRUE(fs::exists(root + "/home/.local/share/orblink/prefs.sqlite3"));
  PlayerPrefs::UseMemory();
  // XDG_DATA_HOME is already unset at this point, so only a former value needs putting back. HOME
  // was set above and must be removed again if there was none.
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndStoreStartsEmpty) {
  fs::create_directories(dir);
  // These bytes do not begin with SQLite's file header, so the file is rejected as not being a
  // database.
  const std::string garbage = "this is not a database, just bytes \x01\x02\x03 repeated many times";
  { std::ofstream(File(), std::ios::binary) << garbage; }
  std::vector<std::string> errors;
  // Only errors are collected, because the test expects exactly one; other levels may log freely.
  engine::Log::SetSink([&](engine::LogLevel l, const std::string& m) {
    if (l == engine::LogLevel::Error) errors.push_back(m);
  });

  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_FALSE(PlayerPrefs::HasKey("anything"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("moved it to"), std::string::npos) << errors[0];

  std::vector<fs::path> aside;
  // The end of the new name is not fixed, so the file is found by its prefix; rfind with position
  // 0 matches only at the start.
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream in(aside[0], std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, garbage) << "the damaged bytes are kept for recovery";

  auto notices = PlayerPrefs::TakeNotices();
  ASSERT_EQ(notices.size(), 1u) << "the player is told, not started over silently";
  // The notice has to name the actual path, so the player can find the kept file.
  EXPECT_NE(notices[0].find(aside[0].string()), std::string::npos) << notices[0];

  PlayerPrefs::SetInt("after", 42);
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 42);
  // The replacement file reads normally, so a second start has nothing to tell.
  EXPECT_TRUE(PlayerPrefs::TakeNotices().empty());
}

// Matches the marker anywhere in a file name. The folder must exist, since the directory iterator
// throws otherwise.
bool AnyMovedAside(const std::string& dir) {
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  return false;
}

// A backup of just the main file, or a lost -wal, must still hold the progress.
TEST_F(PrefsTest, MainFileAloneHoldsProgressAfterSaveAndClose) {
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt("Level", 9);
  PlayerPrefs::SetString("skin", "night");
  PlayerPrefs::Save();  // a safe point while the store stays open
  std::string copy = root + "/copy";
  fs::create_directories(copy);
  // Only the main file is copied, while the store is still open. The copy can hold Level 9 only if
  // Save moved the journal's contents into it.
  fs::copy_file(File(), copy + "/prefs.sqlite3");
  // A different value after the copy tells the two files apart: the original must end with 10, the
  // copy must keep 9.
  PlayerPrefs::SetInt("Level", 10);
  PlayerPrefs::Close();
  EXPECT_TRUE(!fs::exists(File() + "-wal") || fs::file_size(File() + "-wal") == 0);
  // Removing a file that is already gone is not an error, so this works whether Close deleted the
  // journal or left it empty.
  fs::remove(File() + "-wal");

  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 10);
  ASSERT_TRUE(PlayerPrefs::Open(copy));
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
  EXPECT_EQ(PlayerPrefs::GetString("skin"), "night");
}

// The value `key` holds in a store file read on its own (the backup), or -1.
int64_t StoredInt(const std::string& path, const std::string& key) {
  // The result stays -1 when the file does not open, the table is missing or no row has the key,
  // so callers must not store -1 as a real value.
  sqlite3* db = nullptr;
  int64_t v = -1;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
  }
  // The statement goes first, because sqlite3_close refuses a connection with unfinished
  // statements. On a failed open or prepare it is null, which finalize ignores.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return v;
}

// A file made anew and put in place of the old one has another inode, so comparing two results
// shows whether it was replaced. A missing file gives 0.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every change reaches the backup at the next safe point; a safe point with nothing new (the
// exit right after a level end) leaves the backup file as it was, unless it went missing.
TEST_F(PrefsTest, BackupFollowsChangesAndIsNotCopiedAgainForNothing) {
  const std::string bak = File() + ".bak";
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt("Level", 3);
  PlayerPrefs::Save();
  EXPECT_EQ(StoredInt(bak, "Level"), 3);
  ino_t first = InodeOf(bak);
  ASSERT_NE(first, 0u);
  PlayerPrefs::Save();
  EXPECT_EQ(InodeOf(bak), first) << "nothing changed, yet the backup was made again";

  PlayerPrefs::SetInt("Level", 4);
  // Close counts as a safe point too: no Save comes between this change and the check.
  PlayerPrefs::Close();
  EXPECT_EQ(StoredInt(bak, "Level"), 4);

  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::DeleteKey("Level");
  // "Stars" gives the rebuilt backup a value to be recognised by once "Level" is deleted.
  PlayerPrefs::SetInt("Stars", 2);
  PlayerPrefs::Save();
  EXPECT_EQ(StoredInt(bak, "Level"), -1) << "a deletion reaches the backup too";
  fs::remove(bak);
  PlayerPrefs::Save();
  EXPECT_EQ(StoredInt(bak, "Stars"), 2) << "a missing backup is made again";
}

TEST_F(PrefsTest, IntegersKeepAll64Bits) {
  // This is 1099511627783, whose low 32 bits are just 7. A read cut down to int would give 7,
  // while the test demands the default -1.
  const int64_t big = (int64_t{1} << 40) + 7;
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt64("coins", big);
  PlayerPrefs::SetInt64("debt", INT64_MIN);
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_EQ(PlayerPrefs::GetInt64("coins"), big);
  EXPECT_EQ(PlayerPrefs::GetInt64("debt"), INT64_MIN);
  EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), -1) << "never a cut-down amount";
  PlayerPrefs::SetInt("small", -5);
  // The sign must survive widening: -5, not 4294967295 - 4.
  EXPECT_EQ(PlayerPrefs::GetInt64("small"), -5);
}

// The second copy of the game on one folder reads the progress but writes nothing back.
TEST_F(PrefsTest, SecondInstanceOnOneFolderOnlyReads) {
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt("Level", 9);
  PlayerPrefs::Close();
  // There is no O_CREAT, so this also requires that the first run left its lock file behind.
  int holder = open((dir + "/prefs.lock").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  // A flock lock belongs to the open file, not the process, so a second open within this process
  // conflicts just as another copy of the game would. LOCK_NB makes a conflict fail at once
  // instead of hanging the test.
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  engine::Log::SetLevel(engine::LogLevel::Off);

  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_TRUE(PlayerPrefs::ReadOnly());
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
  // This value may live only in the running store; the last check of the test still expects 9 on
  // disk.
  PlayerPrefs::SetInt("Level", 6);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 6) << "the run still plays";
  auto notices = PlayerPrefs::TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("another copy"), std::string::npos) << notices[0];
  PlayerPrefs::Close();
  // Closing the only descriptor releases the lock, so the next Open can write again.
  close(holder);

  ASSERT_TRUE(PlayerPrefs::Open(dir));
  engine::Log::SetLevel(engine::LogLevel::Info);
  EXPECT_FALSE(PlayerPrefs::ReadOnly());
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9) << "the second copy rolled progress back";
}

// An I/O failure is not damage: what can be read is used and nothing is moved aside.
TEST_F(PrefsTest, UnwritableCompanionOpensReadOnlyAndMovesNothing) {
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt("Level", 12);
  PlayerPrefs::Close();
  // Close may have left an empty journal, and its name must be free before a directory can take
  // it.
  fs::remove(File() + "-wal");
  fs::create_directory(File() + "-wal");  // SQLite cannot open its journal
  engine::Log::SetLevel(engine::LogLevel::Off);

  ASSERT_TRUE(PlayerPrefs::Open(dir));
  engine::Log::SetLevel(engine::LogLevel::Info);
  EXPECT_TRUE(PlayerPrefs::ReadOnly());
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 12);
  EXPECT_FALSE(AnyMovedAside(dir));
  EXPECT_EQ(PlayerPrefs::TakeNotices().size(), 1u);
}

TEST_F(PrefsTest, DamagedPagesInARealDatabaseAreMovedAside) {
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  // 400 values of 200 bytes make 80,000 bytes, so the junk written from offset 4096 up to 12288
  // lands on pages in use.
  for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
  PlayerPrefs::Close();
  auto size = fs::file_size(File());
  ASSERT_GT(size, 8192u);
  fs::remove(File() + ".bak");  // nothing to go on from: the store starts over, and says so
  {
    std::fstream f(File(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);  // pages 2 and 3 (b-tree pages); the file header stays valid
    std::string junk(8192, '\xA5');
    f.write(junk.data(), junk.size());
  }
  engine::Log::SetLevel(engine::LogLevel::Off);
  EXPECT_TRUE(PlayerPrefs::Open(dir));
  engine::Log::SetLevel(engine::LogLevel::Info);
  EXPECT_FALSE(PlayerPrefs::HasKey("key0"));
  bool found = false;
  for (auto& e : fs::directory_iterator(dir))
    found |= e.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0;
  EXPECT_TRUE(found);
}

// Another writer holding the file makes our write fail; the value must stay readable for this
// run and reach the disk once writing works again.
TEST_F(PrefsTest, FailedWriteKeepsValueAndIsRetried) {
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt("coins", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // An exclusive transaction keeps other connections from writing until it ends.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  int errorLines = 0;
  engine::Log::SetSink([&](engine::LogLevel l, const std::string&) {
    errorLines += l == engine::LogLevel::Error;
  });

  PlayerPrefs::SetInt("coins", 99);
  // The value comes from the running store, since the file cannot have taken it yet.
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 99);
  EXPECT_EQ(PlayerPrefs::PendingWrites(), 1);
  EXPECT_EQ(errorLines, 1);

  // The rollback changes nothing in the file; it only lifts the lock so that Save can retry the
  // pending write.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::PendingWrites(), 0);
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 99);
}

// A child process writes and reports each finished pair through a pipe until it is killed at an
// arbitrary moment. Everything it reported must then be in the file.
TEST_F(PrefsTest, KilledWriterLosesNothingItReported) {
  // SQLite connections must not be carried across a fork, so any open file is let go first.
  PlayerPrefs::UseMemory();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    // The child leaves through _exit, which skips the exit handlers and buffered output it
    // inherited from the test runner.
    if (!PlayerPrefs::Open(dir)) _exit(3);
    for (int i = 0; i < 1000000; ++i) {
      PlayerPrefs::SetInt("n" + std::to_string(i), i * 7);
      PlayerPrefs::SetString("s" + std::to_string(i), std::string(i % 50, 'x'));
      // The number is sent only after both setters have returned, so receiving i means that "n"
      // and "s" for i count as stored.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
    // A child that got through the whole loop waits here for the kill, as a normal exit would fail
    // the signal check.
    pause();
    _exit(0);
  }
  // The parent's copy of the write end must go, or reading would never reach the end of the pipe
  // after the child dies.
  close(fds[1]);
  int last = -1, got = 0;
  while (last < 300 && read(fds[0], &got, sizeof got) == sizeof got) last = got;
  kill(pid, SIGKILL);
  while (read(fds[0], &got, sizeof got) == sizeof got) last = got;  // reports sent before the kill
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that gave up by itself shows here as an exit status (3 for a failed open, 4 for a
  // failed report), not as a signal.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child ended early, status " << status;
  ASSERT_GE(last, 300);

  ASSERT_TRUE(PlayerPrefs::Open(dir));
  int missing = 0;
  for (int i = 0; i <= last; ++i) {
    missing += PlayerPrefs::GetInt("n" + std::to_string(i), -1) != i * 7;
    // Every fiftieth string is empty, as for i = 50, so the default "?" is needed to tell it from
    // a missing one.
    missing += PlayerPrefs::GetString("s" + std::to_string(i), "?") != std::string(i % 50, 'x');
  }
  EXPECT_EQ(missing, 0) << "of " << last + 1 << " reported writes";
  PlayerPrefs::Close();
  EXPECT_EQ(IntegrityOf(File()), "ok");
}

// Whatever happens to the store's file between runs, the player goes on from the newest state
// that still reads, is told so, and a damaged file is kept aside.
TEST_F(PrefsTest, LostOrDamagedFileGoesOnFromTheBackup) {
  // One way of losing the main file. keptAside says whether damaged bytes remain to be preserved;
  // an empty or deleted file leaves none.
  struct Loss {
    const char* what;
    std::function<void(const std::string& file)> apply;
    bool keptAside;
  };
  const std::vector<Loss> losses = {
      {"truncated to 0", [](const std::string& f) { fs::resize_file(f, 0); }, false},
      {"deleted", [](const std::string& f) { fs::remove(f); }, false},
      {"header garbled",
       [](const std::string& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         // Sixteen bytes overwrite exactly the signature at the start of an SQLite file; the rest
         // stays as it was.
         io.write("garbage garbage!", 16);
       },
       true},
      {"pages garbled",
       [](const std::string& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096);
         std::string junk(8192, '\xA5');
         io.write(junk.data(), junk.size());
       },
       true},
  };
  for (const Loss& loss : losses) {
    SCOPED_TRACE(loss.what);
    // Each loss starts from an empty folder, so backups and moved files of the previous one cannot
    // affect it.
    fs::remove_all(dir);
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // 40 strings of 400 bytes make 16,000 bytes, which takes the file past offset 12288, where the
    // junk of the last case ends.
    for (int i = 0; i < 40; ++i) PlayerPrefs::SetString("pad" + std::to_string(i), std::string(400, 'p'));
    PlayerPrefs::SetInt("Level", 9);
    PlayerPrefs::Save();  // a level end
    PlayerPrefs::SetInt64("MoneyCount", int64_t{1} << 40);
    PlayerPrefs::Close();
    loss.apply(File());
    // Without the journal, the backup is the only other place the progress can come from.
    fs::remove(File() + "-wal");
    engine::Log::SetLevel(engine::LogLevel::Off);

    ASSERT_TRUE(PlayerPrefs::Open(dir));
    engine::Log::SetLevel(engine::LogLevel::Info);
    EXPECT_FALSE(PlayerPrefs::ReadOnly());
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
    EXPECT_EQ(PlayerPrefs::GetInt64("MoneyCount"), int64_t{1} << 40) << "the exit refreshed the backup";
    EXPECT_EQ(PlayerPrefs::GetString("pad39"), std::string(400, 'p'));
    auto notices = PlayerPrefs::TakeNotices();
    ASSERT_EQ(notices.size(), 1u) << "never started over silently: " << testing::PrintToString(notices);
    EXPECT_NE(notices[0].find("goes on from the progress saved at"), std::string::npos) << notices[0];
    EXPECT_EQ(AnyMovedAside(dir), loss.keptAside);

    // The restored values are the file's own again: a copy of the main file alone holds them.
    PlayerPrefs::Close();
    // With the backup gone, Level 9 can only come from the main file.
    fs::remove(File() + ".bak");
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
    PlayerPrefs::Close();
  }
}

// A reset the player chose is not undone by the backup, and a fresh store makes no notice.
TEST_F(PrefsTest, DeleteAllIsNotRestoredAndAnEmptyStartIsQuiet) {
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_TRUE(PlayerPrefs::TakeNotices().empty());
  PlayerPrefs::SetInt("Level", 9);
  PlayerPrefs::Save();
  ASSERT_TRUE(fs::exists(File() + ".bak"));
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Close();
  // The file is emptied as in the truncation case above, where the backup is restored. Here the
  // backup must not bring Level 9 back.
  fs::resize_file(File(), 0);
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
  EXPECT_TRUE(PlayerPrefs::TakeNotices().empty());
}

// Opens the store as a second copy of the game would: read-only.
bool OpenWhileAnotherCopyHoldsTheFolder(const std::string& dir) {
  // The lock file must already exist, so the store has to have been opened on this folder before,
  // and closed again to free the lock.
  int holder = open((dir + "/prefs.lock").c_str(), O_RDWR);
  if (holder < 0 || flock(holder, LOCK_EX | LOCK_NB) != 0) return false;
  engine::Log::SetLevel(engine::LogLevel::Off);
  bool opened = PlayerPrefs::Open(dir);
  engine::Log::SetLevel(engine::LogLevel::Info);
  close(holder);
  // The lock is already released here, so the mode chosen during Open has to last for the rest of
  // the run.
  return opened && PlayerPrefs::ReadOnly();
}

// A read-only run whose file does not read at all still shows the backup's progress.
TEST_F(PrefsTest, ReadOnlyRunFallsBackToTheBackup) {
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt("Level", 7);
  PlayerPrefs::Close();
  {
    // The whole file becomes filler, header included, so nothing in it can be read; the 7 has to
    // come from the backup that Close made.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << std::string(8192, '\x5A');
  }
  ASSERT_TRUE(OpenWhileAnotherCopyHoldsTheFolder(dir));
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 7);
  auto notices = PlayerPrefs::TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("copy saved at"), std::string::npos) << notices[0];
}

// A data folder whose name holds URI characters still opens its own file when only reading.
TEST_F(PrefsTest, ReadOnlyOpenOfAFolderNamedLikeAUri) {
  // In an SQLite URI "?" starts the parameters, "#" starts a fragment and "%41" decodes to "A". A
  // path pasted in unescaped would name a different file.
  dir = root + "/odd?mode=rw#%41";
  ASSERT_TRUE(PlayerPrefs::Open(dir));
  PlayerPrefs::SetInt("Level", 5);
  PlayerPrefs::Close();
  ASSERT_TRUE(OpenWhileAnotherCopyHoldsTheFolder(dir));
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
}
