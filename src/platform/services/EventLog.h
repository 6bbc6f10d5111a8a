#pragma once
// The local event log that the analytics stand-ins write to: one SQLite table `events`
// (id, UTC time, service, name, parameters as JSON) in events.sqlite of the data directory, or in
// memory when the preferences are (headless runs, tests). Every append is its own committed
// transaction, so what was logged before a crash of the game is still there afterwards. A log
// in memory keeps the newest 10,000 events (up to 1,000 more between trims).
#include <cstdint>
#include <string>
#include <vector>

namespace engine::services {

struct LoggedEvent {
  int64_t id = 0;
  std::string time;     // UTC, "yyyy-MM-dd HH:mm:ss"
  std::string service;  // "analytics", "social", "level", "attribution", "gameanalytics", "push", ...
  std::string name;
  std::string params;   // a JSON object as text
};

class EventLog {
 public:
  // Opens the log in `dir` ("" = memory). Later appends go there. False (and memory) on failure.
  static bool Open(const std::string& dir);
  // Opens the log of the preferences store's data directory unless a log was opened with Open;
  // a log it opened follows the preferences to another directory.
  static void EnsureOpen();
  static void Close();
  static std::string Path();  // "" for memory

  static void Append(const std::string& service, const std::string& name,
                     const std::string& paramsJson = "{}");
  // The last `n` events, oldest first.
  static std::vector<LoggedEvent> Last(int n);
  static int64_t Count();

  // Reads the last `n` events of the log file in `dir` without opening it for writing
  // (`--events`). False with `error` when there is no readable log there.
  static bool ReadFile(const std::string& dir, int n, std::vector<LoggedEvent>& out,
                       std::string& error);
};

}  // namespace engine::services
