#include "board/LevelValidator.h"

#include <set>

#include "board/CellVocabulary.h"

std::string LevelProblem::ToString() const {
  if (cellIndex < 0) return message;
  return "cell " + std::to_string(cellIndex) + " (col " + std::to_string(col) + ", row " +
         std::to_string(row) + "): " + message;
}

namespace {

struct BoardCensus {
  int walls = 0;
  int ice = 0;
  int cross = 0;
  int any = 0;
  int lightning = 0;
  int interiorOpen = 0;  // non-wall cells off the outer ring, where new ice can be laid
  std::set<std::string> commonColours;
};

}  // namespace

std::vector<LevelProblem> LevelValidator::Validate(const Root& r, int level) {
  std::vector<LevelProblem> out;
  auto whole = [&](std::string m) { out.push_back({-1, -1, -1, std::move(m)}); };

  if (r.w < 1 || r.w > kMaxSize || r.h < 1 || r.h > kMaxSize)
    whole("size " + std::to_string(r.w) + "x" + std::to_string(r.h) + " is outside 1..9");
  if (r.step < 1) whole("move limit (step) must be above 0, got " + std::to_string(r.step));

  long long need = r.w > 0 && r.h > 0 ? static_cast<long long>(r.w) * r.h : 0;
  if (static_cast<long long>(r.gridDataList.size()) != need)
    whole("gridDataList has " + std::to_string(r.gridDataList.size()) + " cells, w x h needs " +
          std::to_string(need));

  BoardCensus census;
  const int cells = static_cast<int>(std::min<long long>(need, r.gridDataList.size()));
  for (int i = 0; i < cells; ++i) {
    const GridData& g = r.gridDataList[i];
    int col = r.ColOf(i), row = r.RowOf(i);
    auto cell = [&](std::string m) { out.push_back({i, col, row, std::move(m)}); };

    std::string build = CellBuildProblem(g);
    if (!build.empty()) {
      cell(build);
      continue;
    }
    bool interior = col > 0 && col < r.w - 1 && row > 0 && row < r.h - 1;
    if (g.gridType == CellVocabulary::Obstruct) {
      ++census.walls;
      // The generator counts special balls by ballType over every record, walls included, so a
      // wall written as a special ball would skew what it makes.
      if (g.ballType == CellVocabulary::Cross || g.ballType == CellVocabulary::Change ||
          g.ballType == CellVocabulary::Thunder)
        cell("wall carries special ballType \"" + g.ballType + "\"; write e_colour");
      if (level > 0 && level < kWallLevel)
        cell("wall before level " + std::to_string(kWallLevel) + " introduces walls");
      continue;
    }
    if (interior) ++census.interiorOpen;
    if (g.gridType == CellVocabulary::Ice) {
      ++census.ice;
      // The builder puts a plain ball under ice whatever ballType says, but the record keeps
      // ballType, and a record saying e_cross would be treated as a cross ball elsewhere.
      if (g.ballType != CellVocabulary::Colour)
        cell("ice cell holds a plain ball; ballType must be e_colour, got \"" + g.ballType + "\"");
      if (level > 0 && level < kIceLevel)
        cell("ice before level " + std::to_string(kIceLevel) + " introduces it");
      continue;
    }
    // e_common
    if (g.ballType == CellVocabulary::Change || g.ballType == CellVocabulary::Thunder) {
      // A colour name here would give the record a colour that special balls never carry.
      if (g.ballColor != CellVocabulary::NoColour)
        cell(g.ballType + " ball must have ballColor \"None\", got \"" + g.ballColor + "\"");
      if (g.ballType == CellVocabulary::Change) {
        ++census.any;
        if (level > 0 && level < kAnyLevel)
          cell("any-colour ball before level " + std::to_string(kAnyLevel) + " introduces it");
      } else {
        ++census.lightning;
        if (level > 0 && level < kLightningLevel)
          cell("lightning ball before level " + std::to_string(kLightningLevel) +
               " introduces it");
      }
      continue;
    }
    if (g.ballType == CellVocabulary::Cross) {
      ++census.cross;
      if (level > 0 && level < kCrossLevel)
        cell("cross ball before level " + std::to_string(kCrossLevel) + " introduces it");
    }
    census.commonColours.insert(g.ballColor);
  }

  if (cells > 0 && census.walls == cells) whole("every cell is a wall");

  if (r.levelTargetList.empty()) whole("no targets: the level could never be won");
  std::set<std::string> seen;
  for (size_t t = 0; t < r.levelTargetList.size(); ++t) {
    const LevelTarget& lt = r.levelTargetList[t];
    std::string at = "target " + std::to_string(t) + " \"" + lt.targetType + "\": ";
    if (!CellVocabulary::IsTargetType(lt.targetType)) {
      whole(at + "not a type the board reports (e_blue, e_green, e_red, e_yellow, e_change, "
                 "e_thunder, e_ice)");
      continue;
    }
    // The level flow keys its counters by target type, so a second entry would be lost.
    if (!seen.insert(lt.targetType).second) whole(at + "appears more than once");
    if (lt.number < 1) whole(at + "number must be above 0, got " + std::to_string(lt.number));

    if (lt.targetType == CellVocabulary::Ice) {
      if (census.ice == 0)
        whole(at + "the board has no ice cells");
      else if (lt.number > census.ice && census.interiorOpen == 0)
        whole(at + "needs " + std::to_string(lt.number) + " but the board has " +
              std::to_string(census.ice) + " ice cells and no inner cell where new ice can form");
    } else if (lt.targetType == CellVocabulary::Thunder) {
      if (census.lightning == 0) whole(at + "the board has no lightning balls");
    } else if (lt.targetType == CellVocabulary::Change) {
      if (census.any == 0 && !(level >= kAnyLevel))
        whole(at + "the board has no any-colour balls and the generator makes none before level " +
              std::to_string(kAnyLevel));
    } else {
      // A colour: counted only from common cells; refills make every colour on any open cell.
      bool open = cells - census.walls > 0;
      if (!census.commonColours.count(lt.targetType) && !open)
        whole(at + "no ball of that colour outside ice and no cell to refill");
    }
  }
  return out;
}
