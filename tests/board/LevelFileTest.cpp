/*
 * Checks the path of a level from text to a usable board description: the shipped JSON files and a
 * hand-made 3x3 level go through ParseRoot, and the resulting Root goes on to LevelValidator. The
 * reader refuses text it cannot turn into a Root and reports a single error string, while the
 * validator takes a finished Root and returns a list of problems, so the two are tested with
 * separate tables of broken input. LevelSource, the text form levels are written in, is compiled,
 * validated and taken back through both text forms. The last test pins the colour names that the
 * cells and targets depend on. The tables share one pattern: start from something valid, break one
 * thing, and look for a piece of the expected message.
 */
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "board/CellVocabulary.h"
#include "board/CubeColor.h"
#include "board/LevelSource.h"
#include "board/LevelValidator.h"
#include "board/Root.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, because nothing is copied from
// the failed stream. Callers have to notice that themselves, by testing for empty text or by
// letting ParseRoot refuse it. Binary mode keeps the bytes as they are on disk, line ends
// included.
std::string ReadAsset(const std::string& rel) {
  std::ifstream in(std::string(ORBLINK_SOURCE_ASSETS) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Looks at common cells alone, so a ball type written into a wall or ice cell does not count as a
// ball on the board.
bool HasBall(const Root& r, std::string_view ballType) {
  for (const auto& g : r.gridDataList)
    if (g.gridType == CellVocabulary::Common && g.ballType == ballType) return true;
  return false;
}
bool HasGrid(const Root& r, std::string_view gridType) {
  for (const auto& g : r.gridDataList)
    if (g.gridType == gridType) return true;
  return false;
}
bool HasTarget(const Root& r, std::string_view type) {
  for (const auto& t : r.levelTargetList)
    if (t.targetType == type) return true;
  return false;
}

// Puts one problem on each line, for use as the message of a failed check.
std::string Join(const std::vector<LevelProblem>& ps) {
  std::string s;
  for (const auto& p : ps) s += p.ToString() + "\n";
  return s;
}

// A 3x3 level every validator case starts from: three colours, a wall and one ice cell.
Root SmallLevel() {
  // The arguments follow the member order of GridData: ball type, colour, grid type. Cells that
  // leave out the last one are common cells.
  auto c = [](const char* type, const char* colour, const char* grid = "e_common") {
    return GridData{type, colour, grid};
  };
  Root r;
  r.name = "fixture";
  r.step = 10;
  r.w = 3;
  r.h = 3;
  // Listed top row first, three to a row. The validator cases edit these cells by index, so their
  // places matter: 4 is the ice in the middle, the one cell not on the edge, and 7 is the wall at
  // the bottom middle. Moving a cell here changes what those cases break.
  r.gridDataList = {c("e_colour", "e_red"),  c("e_colour", "e_red"),  c("e_colour", "e_blue"),
                    c("e_colour", "e_blue"), c("e_colour", "e_red", "e_ice"),
                    c("e_colour", "e_green"),
                    c("e_colour", "e_green"), c("e_colour", "None", "e_obstruct"),
                    c("e_colour", "e_red")};
  // The order counts here too: cases edit target 0 as the red one and target 1 as the ice one, and
  // pop_back takes away the ice target.
  r.levelTargetList = {{"e_red", 5}, {"e_ice", 1}};
  return r;
}

}  // namespace

TEST(LevelFile, EveryShippedLevelParsesAndPassesTheValidator) {
  // The loop runs to the validator's own last level, so raising kLastLevel without adding the
  // asset fails here. An ASSERT leaves the whole test, so the levels after a missing or unreadable
  // one are not looked at in that run.
  for (int n = 1; n <= LevelValidator::kLastLevel; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::string text = ReadAsset("TextAsset/level" + std::to_string(n) + ".json");
    ASSERT_FALSE(text.empty()) << "missing asset";
    // The second argument is the name put in front of the parse error, so a failure says which
    // level it came from.
    auto parsed = ParseRoot(text, "level" + std::to_string(n));
    ASSERT_TRUE(parsed) << parsed.error;
    auto problems = LevelValidator::Validate(*parsed.root, n);
    EXPECT_TRUE(problems.empty()) << Join(problems);

    const Root& r = *parsed.root;
    // The generator only makes lightning while a lightning target is unmet, so a lightning
    // ball without one is a lone ball waiting for a partner that comes by chance.
    if (HasBall(r, CellVocabulary::Thunder)) {
      EXPECT_TRUE(HasTarget(r, CellVocabulary::Thunder));
    }
    // Tighter than the reader, which accepts up to 8 targets: a shipped level keeps to 4.
    EXPECT_LE(r.levelTargetList.size(), 4u);
  }
}

TEST(LevelFile, IntroductionLevelsShowWhatTheyTeach) {
  // Uses EXPECT because ASSERT can only return from a void function, and this one returns a Root.
  // When parsing fails, the failure is recorded and an empty Root is handed on, so the checks
  // below never read an optional without a value.
  auto load = [](int n) {
    auto p = ParseRoot(ReadAsset("TextAsset/level" + std::to_string(n) + ".json"));
    EXPECT_TRUE(p) << p.error;
    return p.root.value_or(Root{});
  };
  Root l1 = load(1);
  // The limit is on the number of cells, not on either side: 5 x 6 passes, 6 x 6 does not.
  EXPECT_LE(l1.w * l1.h, 30);
  EXPECT_EQ(l1.levelTargetList.size(), 1u);
  EXPECT_TRUE(HasBall(load(6), CellVocabulary::Cross));
  Root l10 = load(10);
  EXPECT_TRUE(HasGrid(l10, CellVocabulary::Ice));
  EXPECT_TRUE(HasTarget(l10, CellVocabulary::Ice));
  EXPECT_TRUE(HasGrid(load(17), CellVocabulary::Obstruct));
  Root l22 = load(22);
  EXPECT_TRUE(HasBall(l22, CellVocabulary::Change));
  EXPECT_TRUE(HasTarget(l22, CellVocabulary::Change));
  Root l30 = load(30);
  EXPECT_TRUE(HasBall(l30, CellVocabulary::Thunder));
  EXPECT_TRUE(HasTarget(l30, CellVocabulary::Thunder));
}

TEST(LevelFile, CellOrderIsTopRowFirst) {
  Root r = SmallLevel();
  // Writing and reading back has to give an equal Root, so a member lost or cells reordered by
  // either side shows up here.
  auto parsed = ParseRoot(WriteRoot(r));
  ASSERT_TRUE(parsed) << parsed.error;
  EXPECT_EQ(*parsed.root, r);
  // Cells are stored from the top row down, but row numbers count up from the bottom. With h = 3,
  // index 0 is therefore row 2 and index 8 is row 0. The other way, IndexOf(1, 0) is (3 - 1 - 0) *
  // 3 + 1 = 7.
  EXPECT_EQ(r.ColOf(0), 0);
  EXPECT_EQ(r.RowOf(0), 2);
  EXPECT_EQ(r.ColOf(8), 2);
  EXPECT_EQ(r.RowOf(8), 0);
  EXPECT_EQ(r.IndexOf(1, 0), 7);  // the wall, bottom middle
  EXPECT_EQ(r.gridDataList[r.IndexOf(1, 0)].gridType, "e_obstruct");
}

TEST(LevelFile, MalformedTextGivesAClearErrorAndNoLevel) {
  const std::string cell = R"({"ballType":"e_colour","ballColor":"e_red","gridType":"e_common"})";
  // Glues raw text together instead of writing a Root, since most of these cases cannot be
  // expressed as one. The head is the list of scalar members without braces and the cells are the
  // inside of the array, so a case can break one part and keep the rest valid.
  auto level = [&](const std::string& head, const std::string& cells,
                   const std::string& targets = R"([{"targetType":"e_red","number":3}])") {
    return "{" + head + R"(,"gridDataList":[)" + cells + R"(],"levelTargetList":)" + targets +
           "}";
  };
  const std::string head1 = R"("name":"x","step":5,"w":1,"h":1)";
  // A hundred thousand open brackets, used unclosed and closed. The reader has to come back with
  // an ordinary error at this depth and not run out of stack. The closed form is valid JSON, so it
  // is refused later, for being an array where an object is expected.
  const std::string deep(100000, '[');
  struct Case {
    const char* what;
    std::string text;
    std::string expect;  // a piece of the error
  } cases[] = {
      {"empty text", "", "not valid JSON"},
      {"truncated", level(head1, cell).substr(0, 40), "not valid JSON"},
      {"deep unclosed nesting", deep, "not valid JSON"},
      {"deep closed nesting", deep + std::string(deep.size(), ']'),
       "expected a JSON object, got array"},
      {"invalid UTF-8", "{\"name\":\"\xff\xfe\"}", "not valid JSON"},
      {"top level array", "[1,2]", "expected a JSON object, got array"},
      {"missing step", level(R"("name":"x","w":1,"h":1)", cell), "missing member \"step\""},
      {"missing name", level(R"("step":5,"w":1,"h":1)", cell), "missing member \"name\""},
      {"w as string", level(R"("name":"x","step":5,"w":"1","h":1)", cell),
       "w: expected an integer, got string"},
      {"step as fraction", level(R"("name":"x","step":5.5,"w":1,"h":1)", cell),
       "step: expected an integer, got number"},
      {"huge number", level(R"("name":"x","step":99999999999,"w":1,"h":1)", cell),
       "step: number out of range"},
      {"zero width", level(R"("name":"x","step":5,"w":0,"h":1)", cell), "w: must be at least 1"},
      {"negative height", level(R"("name":"x","step":5,"w":1,"h":-2)", cell),
       "h: must be at least 1"},
      {"fewer cells", level(R"("name":"x","step":5,"w":2,"h":2)", cell + "," + cell + "," + cell),
       "has 3 cells, w x h = 2 x 2 needs 4"},
      {"cells not an array", "{" + head1 + R"(,"gridDataList":{},"levelTargetList":[]})",
       "gridDataList: expected an array, got object"},
      {"cell not an object", level(head1, "7"), "gridDataList[0] (col 0, row 0): expected an object"},
      {"cell missing member", level(head1, R"({"ballType":"e_colour","ballColor":"e_red"})"),
       "gridDataList[0] (col 0, row 0): missing member \"gridType\""},
      {"cell member wrong type",
       level(head1, R"({"ballType":1,"ballColor":"e_red","gridType":"e_common"})"),
       "gridDataList[0] (col 0, row 0).ballType: expected a string"},
      {"unknown grid type",
       level(R"("name":"x","step":5,"w":2,"h":1)",
             cell + R"(,{"ballType":"e_colour","ballColor":"e_red","gridType":"E_COMMON"})"),
       "gridDataList[1] (col 1, row 0): gridType \"E_COMMON\" is not one of"},
      {"unknown ball type",
       level(head1, R"({"ballType":"e_bomb","ballColor":"e_red","gridType":"e_common"})"),
       "ballType \"e_bomb\" is not one of"},
      {"plain ball without colour",
       level(head1, R"({"ballType":"e_colour","ballColor":"None","gridType":"e_common"})"),
       "e_colour ball needs a colour"},
      {"cross ball with capital colour",
       level(head1, R"({"ballType":"e_cross","ballColor":"E_RED","gridType":"e_common"})"),
       "e_cross ball needs a colour"},
      {"ice without colour",
       level(head1, R"({"ballType":"e_colour","ballColor":"","gridType":"e_ice"})"),
       "ice cell needs a ball colour"},
      {"targets missing", "{" + head1 + ",\"gridDataList\":[" + cell + "]}",
       "missing member \"levelTargetList\""},
      {"target number as string", level(head1, cell, R"([{"targetType":"e_red","number":"3"}])"),
       "levelTargetList[0].number: expected an integer, got string"},
      {"target not an object", level(head1, cell, R"(["e_red"])"),
       "levelTargetList[0]: expected an object"},
      // Numbers the game would overflow on or cannot lay out.
      {"step INT_MIN", level(R"("name":"x","step":-2147483648,"w":1,"h":1)", cell),
       "step: must be at least 1, got -2147483648"},
      {"step too many", level(R"("name":"x","step":100000,"w":1,"h":1)", cell), "step: must be at most 99999"},
      {"wide board", level(R"("name":"x","step":5,"w":400,"h":1)", cell), "w: must be at most 9, got 400"},
      {"tall board", level(R"("name":"x","step":5,"w":1,"h":10)", cell), "h: must be at most 9"},
      {"target zero", level(head1, cell, R"([{"targetType":"e_red","number":0}])"),
       "levelTargetList[0].number: must be at least 1, got 0"},
      {"target huge", level(head1, cell, R"([{"targetType":"e_red","number":2147483647}])"),
       "levelTargetList[0].number: must be at most 999999"},
      {"too many targets", level(head1, cell, [] {
         // Builds nine valid targets, one more than fit, with a comma before each but the first.
         // The targets are fine one by one, so the count is what has to be refused.
         std::string list = "[";
         for (int i = 0; i < 9; ++i) list += std::string(i ? "," : "") + R"({"targetType":"e_red","number":1})";
         return list + "]";
       }()),
       "levelTargetList: has 9 targets, at most 8 fit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = ParseRoot(c.text, "level42");
    // Both ways of asking are checked, the result's own conversion to bool and the optional inside
    // it, so a refused text can never leave a half-filled level behind.
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.root.has_value());
    // A result of 0 from rfind with start position 0 means the error begins with the given name.
    // The next check looks for a piece anywhere, so the rest of the wording is free to change.
    EXPECT_EQ(r.error.rfind("level42: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.expect), std::string::npos) << r.error;
  }
}

TEST(LevelFile, ReaderAcceptsWhatTheBuilderIgnores) {
  // Unknown members and cells past w x h are ignored by the builder; the validator flags the
  // extra cells, the reader must not refuse the level for them.
  std::string text = R"({"name":"x","step":5,"w":1,"h":1,"extra":true,"gridDataList":[
      {"ballType":"e_thunder","ballColor":"None","gridType":"e_common","note":1},
      {"ballType":"junk","ballColor":"junk","gridType":"junk"}],
      "levelTargetList":[{"targetType":"e_thunder","number":1}]})";
  auto r = ParseRoot(text);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.root->gridDataList.size(), 2u);
  // The junk names in cell 1 lie past w x h = 1 and bring no problem of their own; the wrong cell
  // count is the one thing reported. The ball in cell 0 and the lightning target fit each other,
  // so they add nothing either.
  auto problems = LevelValidator::Validate(*r.root, 40);
  ASSERT_EQ(problems.size(), 1u) << Join(problems);
  EXPECT_NE(problems[0].message.find("has 2 cells, w x h needs 1"), std::string::npos);
}

TEST(LevelValidator, FlagsEachBrokenRuleAndNamesTheCell) {
  // The unedited level has to be clean at level 20. Without that, a case below could find its
  // problem in the fixture and not in its own edit.
  EXPECT_TRUE(LevelValidator::Validate(SmallLevel(), 20).empty())
      << Join(LevelValidator::Validate(SmallLevel(), 20));
  struct Case {
    const char* what;
    int level;
    // Changes a fresh copy of the small level in place. The case about a wall before its
    // introduction edits nothing, as the lower level number alone makes the wall too early.
    std::function<void(Root&)> edit;
    int cell;  // -1: a problem of the whole level
    std::string expect;
  } cases[] = {
      {"zero moves", 20, [](Root& r) { r.step = 0; }, -1, "move limit"},
      {"too wide", 20, [](Root& r) { r.w = 10; }, -1, "outside 1..9"},
      {"no targets", 20, [](Root& r) { r.levelTargetList.clear(); }, -1, "no targets"},
      {"unknown target", 20, [](Root& r) { r.levelTargetList[0].targetType = "e_cross"; }, -1,
       "not a type the board reports"},
      {"duplicate target", 20, [](Root& r) { r.levelTargetList.push_back({"e_red", 2}); }, -1,
       "appears more than once"},
      {"target of zero", 20, [](Root& r) { r.levelTargetList[0].number = 0; }, -1,
       "number must be above 0"},
      {"ice target without ice", 20,
       [](Root& r) { r.gridDataList[4].gridType = "e_common"; }, -1, "has no ice cells"},
      {"ice target beyond ice and no room", 20,
       [](Root& r) {
         // The target asks for 2 ice cells and the board has one, so one more would have to form.
         // Turning the middle cell into a wall takes away the place for it, and the ice moves to
         // the corner so that one still exists and the "has no ice cells" rule is not the one met.
         r.levelTargetList[1].number = 2;
         r.gridDataList[4].gridType = "e_obstruct";  // the only inner cell
         r.gridDataList[0].gridType = "e_ice";
       },
       -1, "no inner cell where new ice can form"},
      {"lightning target without lightning", 40,
       [](Root& r) { r.levelTargetList.push_back({"e_thunder", 2}); }, -1,
       "no lightning balls"},
      {"any target before the generator makes them", 20,
       [](Root& r) { r.levelTargetList.push_back({"e_change", 1}); }, -1, "no any-colour balls"},
      {"cross under ice", 20, [](Root& r) { r.gridDataList[4].ballType = "e_cross"; }, 4,
       "ice cell holds a plain ball"},
      {"coloured lightning ball", 40,
       [](Root& r) { r.gridDataList[5] = {"e_thunder", "e_green", "e_common"}; }, 5,
       "must have ballColor \"None\""},
      {"wall written as lightning", 40,
       [](Root& r) { r.gridDataList[7].ballType = "e_thunder"; }, 7, "special ballType"},
      {"unbuildable cell", 20, [](Root& r) { r.gridDataList[2].gridType = "e_wall"; }, 2,
       "is not one of"},
      {"wall before its introduction", 16, [](Root&) {}, 7, "before level 17"},
      {"cross before its introduction", 5,
       [](Root& r) {
         // The cross takes the place of the wall, and the ice cell and its target go as well,
         // because this case runs at level 5 and is meant to be about the cross alone.
         r.gridDataList[7] = {"e_cross", "e_red", "e_common"};
         r.gridDataList[4].gridType = "e_common";
         r.levelTargetList.pop_back();
       },
       7, "before level 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Root r = SmallLevel();
    c.edit(r);
    auto problems = LevelValidator::Validate(r, c.level);
    bool found = false;
    // One edit may break several rules: w = 10 also leaves 9 cells where 10 x 3 needs 30. The case
    // passes when one problem has both the expected cell and the expected text, whatever else is
    // listed.
    for (const auto& p : problems)
      if (p.cellIndex == c.cell && p.message.find(c.expect) != std::string::npos) {
        found = true;
        if (c.cell >= 0) {
          // The position in the problem has to agree with the Root's own mapping, so cell 5 is
          // named as column 2, row 1. Problems of the whole level have no position to compare.
          EXPECT_EQ(p.col, r.ColOf(c.cell));
          EXPECT_EQ(p.row, r.RowOf(c.cell));
        }
      }
    EXPECT_TRUE(found) << Join(problems);
  }

  // Level 22 on, the generator makes any-colour balls, so the target is reachable without any.
  Root any = SmallLevel();
  // The same target is refused at level 20 in the table above, so the two together pin the change
  // to the level number.
  any.levelTargetList.push_back({"e_change", 1});
  EXPECT_TRUE(LevelValidator::Validate(any, 22).empty());
}

TEST(LevelSource, CompilesToTheLevelFileAndBack) {
  // Small letters are plain balls, capitals are cross balls, * is an any-colour ball, ! is
  // lightning, # is a wall and . is a cell whose colour is drawn. Spaces between cells are
  // optional, as the last grid row shows. The ice layer repeats the grid's shape, with ~ where
  // there is ice.
  const char* text =
      "# fixture\n"
      "size 4x3 moves 12 targets red:6 any:1 ice:1 thunder:2\n"
      "seed 2\n"
      "grid\n"
      "r B * #\n"
      "! . y !\n"
      "g..b\n"
      "ice\n"
      ". . . .\n"
      ". ~ . .\n"
      ". . . .\n";
  auto compiled = LevelSource::Compile(text, 40, "fixture.txt");
  ASSERT_TRUE(compiled.root) << (compiled.errors.empty() ? "" : compiled.errors[0]);
  const Root& r = *compiled.root;
  // The source holds no name; it is made from the level number passed to Compile.
  EXPECT_EQ(r.name, "Level 40");
  EXPECT_EQ(r.step, 12);
  EXPECT_EQ(r.w, 4);
  EXPECT_EQ(r.h, 3);
  ASSERT_EQ(r.gridDataList.size(), 12u);
  EXPECT_EQ(r.gridDataList[0], (GridData{"e_colour", "e_red", "e_common"}));
  EXPECT_EQ(r.gridDataList[1], (GridData{"e_cross", "e_blue", "e_common"}));
  EXPECT_EQ(r.gridDataList[2], (GridData{"e_change", "None", "e_common"}));
  EXPECT_EQ(r.gridDataList[3].gridType, "e_obstruct");
  EXPECT_EQ(r.gridDataList[4], (GridData{"e_thunder", "None", "e_common"}));
  // Index 5 is the second cell of the second row (4 + 1), where the ice layer has its ~. The grid
  // has a . there, so the colour is drawn and the next check asks just for some valid colour name.
  EXPECT_EQ(r.gridDataList[5].gridType, "e_ice");
  EXPECT_TRUE(CellVocabulary::IsColourName(r.gridDataList[5].ballColor));
  EXPECT_EQ(r.gridDataList[8], (GridData{"e_colour", "e_green", "e_common"}));
  // Targets keep the order of the source line, with "any" and "thunder" turned into the names the
  // level file uses.
  EXPECT_EQ(r.levelTargetList,
            (std::vector<LevelTarget>{{"e_red", 6}, {"e_change", 1}, {"e_ice", 1}, {"e_thunder", 2}}));
  EXPECT_TRUE(LevelValidator::Validate(r, 40).empty()) << Join(LevelValidator::Validate(r, 40));

  // Through the JSON text and back, and through the source form and back.
  auto parsed = ParseRoot(WriteRoot(r), "fixture.json");
  ASSERT_TRUE(parsed) << parsed.error;
  EXPECT_EQ(*parsed.root, r);
  auto again = LevelSource::Compile(LevelSource::Decompile(r), 40);
  ASSERT_TRUE(again.root);
  EXPECT_EQ(*again.root, r);

  // Random cells are fixed by the level number and seed.
  EXPECT_EQ(*LevelSource::Compile(text, 40).root, r);
}

// Line numbers in the messages count from 1 over the whole source. For the short row, the size
// line is 1, "grid" is 2, "rr" is 3 and the lone "r" is 4, hence "src:4".
TEST(LevelSource, BadSourcesAreRefusedWithTheLine) {
  struct Case {
    const char* what;
    std::string text;
    std::string expect;
  } cases[] = {
      {"no header", "grid\nrr\n", "missing header line"},
      {"bad size", "size 4by3 moves 3 targets red:1\ngrid\n", "size must look like 7x9"},
      {"bad target", "size 1x1 moves 3 targets red\ngrid\nr\n", "src:1: target must look like"},
      {"unknown target", "size 1x1 moves 3 targets purple:2\ngrid\nr\n", "unknown target"},
      {"short row", "size 2x2 moves 3 targets red:1\ngrid\nrr\nr\n", "src:4: row has 1 cells"},
      {"missing row", "size 2x2 moves 3 targets red:1\ngrid\nrr\n", "grid has 1 rows"},
      {"unknown cell", "size 2x1 moves 3 targets red:1\ngrid\nrx\n", "unknown cell 'x'"},
      {"cross under ice", "size 2x1 moves 3 targets red:1\ngrid\nrR\nice\n.~\n",
       "only a plain ball can be under ice"},
      {"bad ice mark", "size 2x1 moves 3 targets red:1\ngrid\nrr\nice\n.x\n",
       "ice layer uses ~ and ."},
      {"unknown line", "size 1x1 moves 3 targets red:1\nspeed 3\ngrid\nr\n", "unknown line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = LevelSource::Compile(c.text, 1, "src");
    EXPECT_FALSE(r.root.has_value());
    // Compile collects a list of errors, so they are joined and searched together; the expected
    // one need not come first.
    std::string all;
    for (const auto& e : r.errors) all += e + "\n";
    EXPECT_NE(all.find(c.expect), std::string::npos) << all;
  }
}

// Every kind of blank line is skipped, wherever it stands; a line of only a vertical tab once
// reached the word list empty.
TEST(LevelSource, LinesOfOnlyBlanksAreSkipped) {
  const std::string plain = "size 2x1 moves 3 targets red:1\ngrid\nrr\n";
  auto want = LevelSource::Compile(plain, 1, "src");
  ASSERT_TRUE(want.root.has_value());
  for (const char* blank : {"\v", "\f", " \v\t\f\r", "\v\v"}) {
    // Prints the blanks as escapes, since they would be invisible in a failure message.
    SCOPED_TRACE(testing::PrintToString(std::string(blank)));
    // The blank line stands before the header, after it, after "grid" and at the very end without
    // a line break. A vertical tab also separates words in the header and cells in the row, so it
    // has to count as a space there too.
    std::string text = std::string(blank) + "\nsize 2x1\vmoves 3 targets red:1\n" + blank +
                       "\ngrid\n" + blank + "\nr\vr\n" + blank;
    auto got = LevelSource::Compile(text, 1, "src");
    ASSERT_TRUE(got.root.has_value()) << (got.errors.empty() ? "" : got.errors[0]);
    EXPECT_EQ(*got.root, *want.root);
  }
}

TEST(CubeColor, NamesAreThePoolKeysAndColourNamesMapExactly) {
  const std::pair<CubeColor, const char*> names[] = {
      {CubeColor::Blue, "Blue"}, {CubeColor::Green, "Green"}, {CubeColor::Red, "Red"},
      {CubeColor::Yellow, "Yellow"}, {CubeColor::Any, "Any"}, {CubeColor::Linght, "Linght"},
      {CubeColor::AM, "AM"}, {CubeColor::PP, "PP"}, {CubeColor::none, "none"}};
  // Pins the enumerators to 0, 1, 2 and so on in the listed order. Other code uses the number as
  // an index into per-colour lists, so reordering the enum would mix up colours.
  int v = 0;
  for (auto [c, name] : names) {
    EXPECT_EQ(static_cast<int>(c), v++);
    EXPECT_EQ(CubeColorName(c), name);
    EXPECT_EQ(CubeColorFromName(name), c);
  }
  // The lookup is exact: the name is spelled "Linght", and the corrected spelling is unknown. An
  // unknown name gives an empty optional here, while GetCubeColorEnum below answers none.
  EXPECT_FALSE(CubeColorFromName("Lightning").has_value());
  EXPECT_FALSE(CubeColorFromName("red").has_value());
  // A value outside the enum falls back to "none" instead of reading past a table.
  EXPECT_EQ(CubeColorName(static_cast<CubeColor>(42)), "none");

  const std::pair<const char*, CubeColor> fileNames[] = {
      {"e_blue", CubeColor::Blue}, {"e_green", CubeColor::Green}, {"e_red", CubeColor::Red},
      {"e_yellow", CubeColor::Yellow}, {"None", CubeColor::none}, {"", CubeColor::none},
      {"E_RED", CubeColor::none}, {"e_any", CubeColor::none}};
  for (auto [name, c] : fileNames) EXPECT_EQ(GetCubeColorEnum(name), c) << name;
  // Values 0 to 3 are the four real colours, the ones with a name in the level file, so these
  // survive the trip to text and back. The values after them all come out as "none".
  for (int i = 0; i < 4; ++i) {
    auto c = static_cast<CubeColor>(i);
    EXPECT_EQ(GetCubeColorEnum(GetCubeColorToString(c)), c);
  }
  EXPECT_EQ(GetCubeColorToString(CubeColor::Any), "none");
  EXPECT_EQ(GetCubeColorToString(CubeColor::Linght), "none");
  EXPECT_EQ(GetCubeColorToString(CubeColor::none), "none");
}
