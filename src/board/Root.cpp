/*
 * Turns a level's JSON text into a Root and back. ParseRoot checks the text member by member
 * through Reader and stops at the first problem: the plain members and their limits come first,
 * because the cell count and each cell's column and row are worked out from w and h, then the
 * cells, then the targets. The to_json and from_json overloads are the direct mapping without
 * those checks. WriteRoot lays the text out by hand and leaves only the quoting of strings to the
 * library.
 */
#include "board/Root.h"

#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/CellVocabulary.h"

using nlohmann::json;

void to_json(json& j, const GridData& g) {
  j = json{{"ballType", g.ballType}, {"ballColor", g.ballColor}, {"gridType", g.gridType}};
}
// Throws at the first member that is missing or not a string; the members before it have been set
// by then.
void from_json(const json& j, GridData& g) {
  j.at("ballType").get_to(g.ballType);
  j.at("ballColor").get_to(g.ballColor);
  j.at("gridType").get_to(g.gridType);
}
void to_json(json& j, const LevelTarget& t) {
  j = json{{"targetType", t.targetType}, {"number", t.number}};
}
void from_json(const json& j, LevelTarget& t) {
  j.at("targetType").get_to(t.targetType);
  j.at("number").get_to(t.number);
}
void to_json(json& j, const Root& r) {
  j = json{{"name", r.name},
           {"step", r.step},
           {"w", r.w},
           {"h", r.h},
           {"gridDataList", r.gridDataList},
           {"levelTargetList", r.levelTargetList}};
}
// Takes the numbers as they come: neither the limits in Root nor the cell count against w x h is
// checked here.
void from_json(const json& j, Root& r) {
  j.at("name").get_to(r.name);
  j.at("step").get_to(r.step);
  j.at("w").get_to(r.w);
  j.at("h").get_to(r.h);
  j.at("gridDataList").get_to(r.gridDataList);
  j.at("levelTargetList").get_to(r.levelTargetList);
}

// The grid type decides which other members count. An obstruct cell passes whatever they hold, an
// ice cell needs a colour but its ballType is not looked at, and a common cell needs a known ball
// type before its colour matters.
std::string CellBuildProblem(const GridData& c) {
  if (c.gridType == CellVocabulary::Obstruct) return {};
  if (c.gridType == CellVocabulary::Ice) {
    if (!CellVocabulary::IsColourName(c.ballColor))
      return "ice cell needs a ball colour (e_blue, e_green, e_red, e_yellow), got \"" +
             c.ballColor + "\"";
    return {};
  }
  if (c.gridType != CellVocabulary::Common)
    return "gridType \"" + c.gridType + "\" is not one of e_common, e_ice, e_obstruct";
  if (!CellVocabulary::IsBallType(c.ballType))
    return "ballType \"" + c.ballType + "\" is not one of e_colour, e_cross, e_change, e_thunder";
  // The other two ball types pass with any ballColor, even an empty one.
  bool needsColour = c.ballType == CellVocabulary::Colour || c.ballType == CellVocabulary::Cross;
  if (needsColour && !CellVocabulary::IsColourName(c.ballColor))
    return std::string(c.ballType) + " ball needs a colour (e_blue, e_green, e_red, e_yellow), got \"" +
           c.ballColor + "\"";
  return {};
}

namespace {

// Collects the first problem and stops; every reader below returns false once it has failed.
class Reader {
 public:
  explicit Reader(std::string_view source) : source_(source) {}
  const std::string& Error() const { return error_; }

  // The result is false in every case, so a reader can fail with "return Fail(...)". The message
  // joins source, place and problem, as in "level: w: must be at least 1, got 0".
  bool Fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = source_ + ": " + (where.empty() ? "" : where + ": ") + what;
    return false;
  }

  // The pointer leads into the parsed document and is good only while that lives. On null the
  // problem has already been recorded, so callers just give up.
  const json* Member(const json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      Fail(where, std::string("missing member \"") + key + "\"");
      return nullptr;
    }
    return &*it;
  }

  bool Int(const json& obj, const char* key, const std::string& where, int& out) {
    const json* v = Member(obj, key, where);
    if (!v) return false;
    std::string at = where.empty() ? key : where + "." + key;
    // The parser stores a non-negative integer as unsigned and a negative one as signed, so 5
    // takes the first branch and -5 the second. 5.0 is stored as a float and ends at the last
    // return.
    if (v->is_number_integer()) {
      // Both signed and unsigned storage must fit an int; 1e20 written as an integer would not.
      if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        // Compared before the cast: 3000000000 is above 2147483647 and is refused instead of
        // turning into a wrong int.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
          return Fail(at, "number out of range");
        out = static_cast<int>(u);
        return true;
      }
      auto s = v->get<std::int64_t>();
      if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max())
        return Fail(at, "number out of range");
      out = static_cast<int>(s);
      return true;
    }
    return Fail(at, std::string("expected an integer, got ") + v->type_name());
  }

  bool String(const json& obj, const char* key, const std::string& where, std::string& out) {
    const json* v = Member(obj, key, where);
    if (!v) return false;
    if (!v->is_string())
      return Fail(where.empty() ? key : where + "." + key,
                  std::string("expected a string, got ") + v->type_name());
    out = v->get<std::string>();
    return true;
  }

  // Looks only at top-level members, so the key alone names the place.
  const json* Array(const json& obj, const char* key) {
    const json* v = Member(obj, key, "");
    if (!v) return nullptr;
    if (!v->is_array()) {
      Fail(key, std::string("expected an array, got ") + v->type_name());
      return nullptr;
    }
    return v;
  }

 private:
  std::string source_;
  std::string error_;
};

}  // namespace

RootParseResult ParseRoot(std::string_view text, std::string_view source) {
  RootParseResult result;
  Reader rd(source);
  // The non-throwing parse: a discarded value marks text that is not JSON at all.
  json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    rd.Fail("", "not valid JSON");
    result.error = rd.Error();
    return result;
  }
  if (!doc.is_object()) {
    rd.Fail("", std::string("expected a JSON object, got ") + doc.type_name());
    result.error = rd.Error();
    return result;
  }

  Root r;
  // All four members are read before any limit is tested: with step 0 and h missing, the message
  // is about h.
  bool ok = rd.String(doc, "name", "", r.name) && rd.Int(doc, "step", "", r.step) &&
            rd.Int(doc, "w", "", r.w) && rd.Int(doc, "h", "", r.h);
  auto bound = [&](const char* what, int v, int lo, int hi) {
    if (v < lo) return rd.Fail(what, "must be at least " + std::to_string(lo) + ", got " + std::to_string(v));
    if (v > hi) return rd.Fail(what, "must be at most " + std::to_string(hi) + ", got " + std::to_string(v));
    return true;
  };
  // Must pass before the cells are looked at: w and h from 1 to 9 keep the product below at 81 or
  // less and the column and row in the messages meaningful.
  ok = ok && bound("step", r.step, 1, Root::kMaxStep) && bound("w", r.w, 1, Root::kMaxSide) &&
       bound("h", r.h, 1, Root::kMaxSide);

  const json* cells = ok ? rd.Array(doc, "gridDataList") : nullptr;
  ok = ok && cells;
  if (ok) {
    long long need = static_cast<long long>(r.w) * r.h;
    if (static_cast<long long>(cells->size()) < need)
      ok = rd.Fail("gridDataList", "has " + std::to_string(cells->size()) + " cells, w x h = " +
                                       std::to_string(r.w) + " x " + std::to_string(r.h) +
                                       " needs " + std::to_string(need));
  }
  for (size_t i = 0; ok && cells && i < cells->size(); ++i) {
    const json& c = (*cells)[i];
    // On a 9 x 9 level entry 10 becomes "gridDataList[10] (col 1, row 7)": 10 % 9 = 1, and 9 - 1 -
    // 10 / 9 = 7, since rows count from the bottom. An extra entry gets a negative row, -1 for
    // entry 81.
    std::string where = "gridDataList[" + std::to_string(i) + "] (col " +
                        std::to_string(r.ColOf(static_cast<int>(i))) + ", row " +
                        std::to_string(r.RowOf(static_cast<int>(i))) + ")";
    if (!c.is_object()) {
      ok = rd.Fail(where, std::string("expected an object, got ") + c.type_name());
      break;
    }
    GridData g;
    // Entries beyond w x h still need these three strings and are kept in the list; only the build
    // check passes them over.
    ok = rd.String(c, "ballType", where, g.ballType) &&
         rd.String(c, "ballColor", where, g.ballColor) &&
         rd.String(c, "gridType", where, g.gridType);
    // Only the cells the builder reads must make an object; extra entries are ignored there.
    if (ok && static_cast<long long>(i) < static_cast<long long>(r.w) * r.h) {
      std::string problem = CellBuildProblem(g);
      if (!problem.empty()) ok = rd.Fail(where, problem);
    }
    if (ok) r.gridDataList.push_back(std::move(g));
  }

  const json* targets = ok ? rd.Array(doc, "levelTargetList") : nullptr;
  ok = ok && targets;
  if (ok && targets->size() > static_cast<size_t>(Root::kMaxTargets))
    ok = rd.Fail("levelTargetList", "has " + std::to_string(targets->size()) + " targets, at most " +
                                        std::to_string(Root::kMaxTargets) + " fit");
  for (size_t i = 0; ok && i < targets->size(); ++i) {
    const json& t = (*targets)[i];
    std::string where = "levelTargetList[" + std::to_string(i) + "]";
    if (!t.is_object()) {
      ok = rd.Fail(where, std::string("expected an object, got ") + t.type_name());
      break;
    }
    LevelTarget lt;
    // The limit is tested only once number has been read. Any string will do as targetType, and a
    // list with no targets at all passes too.
    ok = rd.String(t, "targetType", where, lt.targetType) && rd.Int(t, "number", where, lt.number) &&
         bound((where + ".number").c_str(), lt.number, 1, Root::kMaxTargetNumber);
    if (ok) r.levelTargetList.push_back(std::move(lt));
  }

  // Each way to a false ok has gone through Fail, so a failed parse carries an error text and no
  // root.
  if (ok)
    result.root = std::move(r);
  else
    result.error = rd.Error();
  return result;
}

namespace {
// Invalid UTF-8 in a name is replaced rather than thrown on: writing a level must not fail on
// a stray byte.
std::string Quote(const std::string& s) {
  // The result brings its own surrounding quotes, so callers add none. The false keeps non-ASCII
  // text as UTF-8 instead of escaping it; a replaced byte does not come back when the text is read
  // again.
  return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}
}  // namespace

// Writes the record as it stands and checks nothing, so a Root outside the limits gives text that
// ParseRoot refuses.
std::string WriteRoot(const Root& r) {
  // dump() does the string escaping; the layout is ours so a level diffs one cell per line.
  std::ostringstream out;
  out << "{\n";
  out << "  \"name\": " << Quote(r.name) << ",\n";
  out << "  \"step\": " << r.step << ",\n";
  out << "  \"w\": " << r.w << ",\n";
  out << "  \"h\": " << r.h << ",\n";
  out << "  \"gridDataList\": [";
  for (size_t i = 0; i < r.gridDataList.size(); ++i) {
    const GridData& g = r.gridDataList[i];
    // The comma goes in front of each entry but the first, because JSON allows none after the
    // last.
    out << (i ? ",\n    " : "\n    ") << "{\"ballType\": " << Quote(g.ballType)
        << ", \"ballColor\": " << Quote(g.ballColor)
        << ", \"gridType\": " << Quote(g.gridType) << "}";
  }
  // An empty list closes on the line it opened, as [].
  out << (r.gridDataList.empty() ? "],\n" : "\n  ],\n");
  out << "  \"levelTargetList\": [";
  for (size_t i = 0; i < r.levelTargetList.size(); ++i) {
    const LevelTarget& t = r.levelTargetList[i];
    out << (i ? ",\n    " : "\n    ") << "{\"targetType\": " << Quote(t.targetType)
        << ", \"number\": " << t.number << "}";
  }
  out << (r.levelTargetList.empty() ? "]\n" : "\n  ]\n");
  out << "}\n";
  return out.str();
}
