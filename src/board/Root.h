#pragma once
// The level file's records, read and written by member name. Engine-free so the game, the
// level tool and the bot share one reader.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One cell of a level; the same record describes every new ball of a refill.
struct GridData {
  std::string ballType;
  std::string ballColor;
  std::string gridType;
  bool operator==(const GridData&) const = default;
};

struct LevelTarget {
  std::string targetType;
  int number = 0;
  bool operator==(const LevelTarget&) const = default;
};

struct Root {
  // What the game can play; the reader refuses numbers outside these, so nothing downstream
  // (move countdown, board arrays, target counters) meets a value it would overflow on.
  static constexpr int kMaxSide = 9;
  static constexpr int kMaxStep = 99999;
  static constexpr int kMaxTargets = 8;
  static constexpr int kMaxTargetNumber = 999999;

  std::string name;
  int step = 0;  // move limit
  int w = 0;     // columns
  int h = 0;     // rows
  // Top row first, each row left to right.
  std::vector<GridData> gridDataList;
  std::vector<LevelTarget> levelTargetList;  // in display order

  bool operator==(const Root&) const = default;

  // gridDataList is stored top row first while rows count from the bottom; these keep that
  // flip in one place.
  int ColOf(int index) const { return w > 0 ? index % w : 0; }
  int RowOf(int index) const { return w > 0 ? h - 1 - index / w : 0; }
  int IndexOf(int col, int row) const { return (h - 1 - row) * w + col; }
};

// Member-name mapping for nlohmann::json. from_json throws nlohmann's own exceptions on a
// wrong shape; code that reads untrusted text uses ParseRoot instead.
void to_json(nlohmann::json& j, const GridData& g);
void from_json(const nlohmann::json& j, GridData& g);
void to_json(nlohmann::json& j, const LevelTarget& t);
void from_json(const nlohmann::json& j, LevelTarget& t);
void to_json(nlohmann::json& j, const Root& r);
void from_json(const nlohmann::json& j, Root& r);

// Either the level or one line saying what is wrong with it: which source, which member and,
// for cells, which index (with its column and row).
struct RootParseResult {
  std::optional<Root> root;
  std::string error;
  explicit operator bool() const { return root.has_value(); }
};

// Reads a level's JSON text. Never throws. Beyond the shape of the records it refuses what
// the board builder could not build at all: fewer than w x h cells, a cell whose types make
// no object, a ball that needs a colour and has none. Content rules (sizes, targets that can
// be met, ...) belong to LevelValidator.
RootParseResult ParseRoot(std::string_view jsonText, std::string_view source = "level");

// Why one cell could not be built by the board builder, or empty when it can be.
std::string CellBuildProblem(const GridData& cell);

// The level as JSON text: readable, one cell per line, members in file order.
std::string WriteRoot(const Root& root);
