/*
 * Runs the workbook converter over the committed files, over a workbook written and read back,
 * over a zip built by hand and over damaged input. ReadExcel yields the raw grid with its header
 * and true size, while CreateItemArrayWithExcel yields the table rows without the header, which
 * ExcelManager turns into JSON and back. A failed call gives an empty result and puts the reason
 * into the error string. Generated workbooks live in a TempDir that must outlast every read of
 * them.
 */
#include "app/exceltool/ExcelTool.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <sstream>

#include "LanguageTestUtil.h"

namespace {

// Climbs one level out of the assets folder to reach the repository root, so
// "tools/lang/Language.xlsx" becomes "<assets>/../tools/lang/Language.xlsx". The ".." stays in the
// path and is resolved when the file is opened, so the assets folder has to exist.
std::string SourceFile(const std::string& relative) {
  // Appended piece by piece: built with operator+, GCC 12 at -O1 warns of a read out of bounds
  // that is not there (-Warray-bounds).
  std::string path = ORBLINK_SOURCE_ASSETS;
  path += "/../";
  path += relative;
  return path;
}

// Binary mode keeps line ends as they are, which a byte for byte comparison needs. A file that
// cannot be opened gives an empty string rather than an error, and the comparison then fails.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The committed table must be what the converter makes of the committed workbook, byte for
// byte: a translation edited in one and not the other fails here.
TEST(LanguageWorkbook, CommittedAssetMatchesTheWorkbook) {
  std::string error;
  auto items = ExcelTool::CreateItemArrayWithExcel(SourceFile("tools/lang/Language.xlsx"), error);
  ASSERT_TRUE(items) << error;
  ExcelManager table;
  table._dataArray = *items;
  // The formatting counts as well as the texts: a change to the order or spacing that ToJson
  // writes also needs the committed asset to be regenerated.
  EXPECT_EQ(table.ToJson(), ReadFile(SourceFile("assets/DataAssets/LanguageConfig.json")))
      << "run build/orblink-exceltool build from the repository's root";

  // The header row is dropped on the way to the table, so a wrong heading would not show in the
  // JSON comparison. It is checked on the raw grid instead.
  int cols = 0, rows = 0;
  auto sheet = ExcelTool::ReadExcel(SourceFile("tools/lang/Language.xlsx"), cols, rows, error);
  ASSERT_TRUE(sheet);
  EXPECT_EQ((*sheet)[0], ExcelTool::HeaderRow());
}

TEST(LanguageWorkbook, RoundTripThroughAWorkbook) {
  langtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  // One row fills every column, so that none is lost at the right edge; cell 8 adds multi-byte,
  // right-to-left text.
  std::vector<std::string> full(LanguageTypes::Count);
  for (int i = 0; i < LanguageTypes::Count; ++i) full[size_t(i)] = "t" + std::to_string(i);
  full[0] = "Level *";
  full[8] = "المستوى *";
  const ExcelTool::Rows rows = {
      ExcelTool::HeaderRow(),
      full,
      {"Play", "", "Jogar"},                             // short row, a gap
      {"  spaced  ", "a & b <c>", "line\nbreak", "42"},  // spaces, markup, a line break, digits
      {"Play", "second"},                                // repeated text shares one string
  };
  std::string path = dir.path() + "/fixture.xlsx";
  std::string error;
  ASSERT_TRUE(ExcelTool::WriteWorkbook(path, rows, error)) << error;

  int cols = 0, rowNum = 0;
  auto sheet = ExcelTool::ReadExcel(path, cols, rowNum, error);
  ASSERT_TRUE(sheet) << error;
  // The width is that of the widest row, here the header and the full one. The height counts the
  // header: 1 + 4 = 5.
  EXPECT_EQ(cols, LanguageTypes::Count);
  EXPECT_EQ(rowNum, 5);

  auto items = ExcelTool::CreateItemArrayWithExcel(path, error);
  ASSERT_TRUE(items) << error;
  ASSERT_EQ(items->size(), 4u);  // the header is not a row
  for (size_t r = 0; r < items->size(); ++r) {
    // Item r comes from grid row r + 1, and short rows are padded with empty cells. {"Play",
    // "second"} must come back as those two texts followed by empty strings up to
    // LanguageTypes::Count.
    std::vector<std::string> expected = rows[r + 1];
    expected.resize(LanguageTypes::Count);
    EXPECT_EQ((*items)[r].Items, expected) << "row " << r;
  }

  ExcelManager table;
  table._dataArray = *items;
  // The same awkward cells also pass through JSON, where the line break has to be escaped and
  // restored.
  auto back = ExcelManager::FromJson(table.ToJson(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, table);
}

// A workbook as spreadsheet programs write it rather than as our writer does: the first sheet
// listed is not sheet1.xml, strings inline and in rich-text runs, cells and rows left out,
// columns beyond the eighteenth.
TEST(LanguageWorkbook, ReadsWhatSpreadsheetProgramsWrite) {
  langtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string path = dir.path() + "/hand.xlsx";
  // "Texts" is listed first and leads through rId7 to sheet2.xml, so choosing by file name or by
  // the lowest sheetId would read "wrong sheet". Its target starts with '/', meaning the root of
  // the package, while the other is relative to xl/. Shared string 1 is made of the runs "Sco" and
  // "re"; the phonetic text "x" does not belong to it.
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"xl/workbook.xml",
       R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
       R"(<sheet name="Texts" sheetId="2" r:id="rId7"/><sheet name="Old" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type="ws" Target="worksheets/sheet1.xml"/>)"
       R"(<Relationship Id="rId7" Type="ws" Target="/xl/worksheets/sheet2.xml"/></Relationships>)"},
      {"xl/sharedStrings.xml",
       R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
       R"(<si><t>Header</t></si><si><r><t>Sco</t></r><r><rPr><b/></rPr><t>re</t></r><rPh><t>x</t></rPh></si></sst>)"},
      {"xl/worksheets/sheet1.xml",
       R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
       R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>)"},
      {"xl/worksheets/sheet2.xml",
       R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
       R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
       R"(<row r="3"><c r="A3" t="s"><v>1</v></c><c r="C3" t="inlineStr"><is><t>Pontuação</t></is></c>)"
       R"(<c r="T3" t="inlineStr"><is><t>past the last language</t></is></c></row>)"
       R"(<row><c t="inlineStr"><is><t>Next</t></is></c><c s="1"/><c><v>7</v></c></row>)"
       R"(</sheetData></worksheet>)"},
  };
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  ASSERT_NE(z, nullptr);
  // The zip library does not copy these buffers and reads them at zip_close, so `parts` has to
  // stay alive and unchanged until then.
  for (const auto& [name, xml] : parts)
    ASSERT_GE(zip_file_add(z, name.c_str(), zip_source_buffer(z, xml.data(), xml.size(), 0), 0), 0);
  ASSERT_EQ(zip_close(z), 0);

  std::string error;
  int cols = 0, rows = 0;
  auto sheet = ExcelTool::ReadExcel(path, cols, rows, error);
  ASSERT_TRUE(sheet) << error;
  // T is the twentieth letter, so cell T3 makes the grid 20 columns wide. The last row carries no
  // number and follows row 3, which makes it row 4.
  EXPECT_EQ(cols, 20);
  EXPECT_EQ(rows, 4);
  auto items = ExcelTool::CreateItemArrayWithExcel(path, error);
  ASSERT_TRUE(items) << error;
  ASSERT_EQ(items->size(), 3u);  // rows 2 (empty), 3 and 4
  // The missing row 2 becomes a row of empty cells, so the rows after it keep their places.
  EXPECT_EQ((*items)[0].Items, std::vector<std::string>(LanguageTypes::Count));
  // The text in column T lies beyond the last language and is cut off.
  EXPECT_EQ((*items)[1].Items.size(), size_t(LanguageTypes::Count));
  EXPECT_EQ((*items)[1].Items[0], "Score");
  EXPECT_EQ((*items)[1].Items[2], "Pontuação");
  // Cells without a reference take the next column in turn. The cell with only a style still uses
  // up column B, which puts the number in column C, where it is kept as the text "7".
  EXPECT_EQ((*items)[2].Items[0], "Next");
  EXPECT_EQ((*items)[2].Items[1], "");
  EXPECT_EQ((*items)[2].Items[2], "7");
}

TEST(LanguageWorkbook, DamagedWorkbooksAreRefusedWithAReason) {
  langtest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string notZip = dir.path() + "/plain.xlsx";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // reader opens it.
  std::ofstream(notZip) << "Play,Jogar\n";
  std::string noSheet = dir.path() + "/empty.xlsx";
  {
    zip_t* z = zip_open(noSheet.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(z, nullptr);
    static const std::string wb = "<workbook><sheets/></workbook>";
    zip_file_add(z, "xl/workbook.xml", zip_source_buffer(z, wb.data(), wb.size(), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  // A good workbook whose sheet is replaced by `sheet`.
  auto withSheet = [&](const std::string& name, const std::string& sheet) {
    std::string path = dir.path() + "/" + name, error;
    // Starting from a complete workbook means that just the sheet can be the cause of a refusal.
    EXPECT_TRUE(ExcelTool::WriteWorkbook(path, {{"Header"}, {"Play"}}, error));
    zip_t* z = zip_open(path.c_str(), 0, nullptr);
    EXPECT_NE(z, nullptr);
    // ASSERT macros return void and cannot be used in a lambda that returns a string, so the null
    // handle is caught by hand.
    if (!z) return path;
    // The name has to match the part the writer made. Without the overwrite flag, adding a name
    // that already exists fails.
    zip_file_add(z, "xl/worksheets/sheet1.xml", zip_source_buffer(z, sheet.data(), sheet.size(), 0),
                 ZIP_FL_OVERWRITE);
    EXPECT_EQ(zip_close(z), 0);
    return path;
  };
  std::string badIndex = withSheet(
      "index.xlsx", R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>99</v></c></row></sheetData></worksheet>)");
  // One cell in the last row and column: refused, not a table of 17 billion cells.
  std::string farCell = withSheet("far.xlsx",
                                  R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>H</t></is></c></row>)"
                                  R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row></sheetData></worksheet>)");
  // Column XFD is 24 * 676 + 6 * 26 + 4 = 16384, which is where the numbers in the last reason
  // come from. Each reason is a fragment looked for in the message, so the text around it may
  // change.
  for (const auto& [path, reason] : std::vector<std::pair<std::string, std::string>>{
           {dir.path() + "/missing.xlsx", "not a readable workbook"},
           {notZip, "not a readable workbook"},
           {noSheet, "no worksheet"},
           {badIndex, "no shared string"},
           {farCell, "spans 1048576 rows of 16384 columns"}}) {
    std::string error;
    EXPECT_FALSE(ExcelTool::CreateItemArrayWithExcel(path, error)) << path;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace
