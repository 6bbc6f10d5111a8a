#pragma once
// The game's only persistence: a typed key-value store on SQLite with an in-memory read cache.
// Every Set is committed before it returns, so a kill right after a write loses nothing; a
// safe point (Save) makes what was written durable against a power cut too. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PlayerPrefs {
 public:
  enum class Kind { Int, Float, String };
  struct Entry {
    std::string key;
    Kind kind = Kind::Int;
    int64_t i = 0;
    double f = 0.0;
    std::string s;
  };

  // A key holds one kind; reading it with another kind's getter gives the default.
  // A stored integer outside int's range reads as `def` here and whole through GetInt64.
  static int GetInt(const std::string& key, int def = 0);
  static int64_t GetInt64(const std::string& key, int64_t def = 0);
  static void SetInt64(const std::string& key, int64_t v);
  static float GetFloat(const std::string& key, float def = 0.f);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static bool HasKey(const std::string& key);
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  // The float kind at full precision: the file has always held doubles, so values written by
  // SetFloat read here unchanged, and amounts that must stay exact (coins) are kept whole up
  // to 2^53 instead of 2^24.
  static double GetDouble(const std::string& key, double def = 0.0);
  static void SetDouble(const std::string& key, double v);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Every key held, with its value, sorted by key (the state dump shows them all).
  static std::vector<Entry> All();
  // Writes are already committed; this retries writes that failed earlier in this run and
  // checkpoints (synced), so the main file alone holds every value and a power cut takes none
  // of them back (a safe point: exit, level end).
  static void Save();

  // Opens the file store in `dir`, or $XDG_DATA_HOME/orblink, or $HOME/.local/share/orblink.
  // Only a damaged file is moved aside (and a fresh one made). A file that cannot be written
  // (full disk, I/O error, read-only folder, another copy of the game holding the folder) is
  // read and the run keeps its changes in memory: ReadOnly() is true. Returns false when
  // nothing could be read (the game still runs in memory). Every case the player must know
  // about leaves a text in TakeNotices().
  static bool Open(const std::string& dir = "");
  static bool ReadOnly();
  // The store's messages for the player since the last call (the game shows them on screen).
  static std::vector<std::string> TakeNotices();
  // A fresh, empty in-memory store (tests); also what the store is before Open().
  static void UseMemory();
  // Retries pending writes, checkpoints the journal into the file, closes it, and leaves an
  // empty in-memory store.
  static void Close();
  // The directory of the open file store; "" for memory.
  static std::string DataDirectory();
  // Number of values whose last write did not reach the disk.
  static int PendingWrites();
};

}  // namespace engine
