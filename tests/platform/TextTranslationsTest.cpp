// Every translation the game ships, drawn in its own language: no .notdef box, no broken Thai
// cluster, no character without a font. And the language the player picks reaches the text
// drawing, which needs it for Han glyph forms and line rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../toolutil/LanguageTestUtil.h"
#include "platform/Resources.h"
#include "platform/TextLanguage.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/sdl/TextShaping.h"
#include "toolutil/ExcelManager.h"
#include "toolutil/LanguageManager.h"
#include "toolutil/LanguageType.h"

using namespace engine;

namespace {

// Wrapping is off, so a short text comes back from Inspect as one line, which the language choice
// test below asserts before it reads the runs.
DrawCommand Label(const std::string& text) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.text = text;
  c.fontSize = 40;
  c.rect = {0, 0, 4000, 100};
  c.color = Color::white();
  c.wrap = false;
  return c;
}

// A column number in the table is also the LanguageType value, so each non-empty cell is inspected
// under the tag of its own language.
TEST(TextTranslations, EveryShippedTranslationDrawsEveryGlyph) {
  std::optional<std::string> json = Resources::LoadText("DataAssets/LanguageConfig");
  ASSERT_TRUE(json) << "the translation table asset";
  std::string error;
  std::optional<ExcelManager> table = ExcelManager::FromJson(*json, error);
  ASSERT_TRUE(table) << error;
  ASSERT_FALSE(table->_dataArray.empty());
  TextRenderer text(nullptr);
  // The checks below read shaped runs and their glyph ids, so the test stops here when shaping is
  // not available.
  ASSERT_TRUE(text.ok() && text.shaping());
  int cells = 0;
  for (const ExcelItem& row : table->_dataArray) {
    // The row's own size is checked as well as Count, so a row with fewer cells is not read past
    // its end.
    for (int col = 0; col < LanguageTypes::Count && col < static_cast<int>(row.Items.size()); ++col) {
      const std::string& cell = row.Items[static_cast<size_t>(col)];
      if (cell.empty()) continue;
      auto lang = static_cast<LanguageType>(col);
      SCOPED_TRACE(std::string(LanguageTypes::Name(lang)) + ": " + cell);
      TextLanguage::Set(std::string(LanguageTypes::TextTag(lang)));
      EXPECT_TRUE(text.MissingGlyphs(cell).empty());
      for (const TextLineInfo& line : text.Inspect(Label(cell)))
        for (const TextRunInfo& run : line.runs) {
          // Glyph id 0 is .notdef in an OpenType font, the box drawn for a character the font
          // lacks.
          EXPECT_EQ(std::count(run.glyphs.begin(), run.glyphs.end(), 0u), 0) << run.family;
          // A shaper puts U+25CC under a mark that has no valid base. A cell that holds the circle
          // itself is exempt, and so is a run whose dottedCircle is 0.
          if (run.dottedCircle && cell.find("\u25CC") == std::string::npos) {
            EXPECT_EQ(std::count(run.glyphs.begin(), run.glyphs.end(), run.dottedCircle), 0) << run.text;
          }
        }
      ++cells;
    }
  }
  // The tag is shared state, so it is cleared for the tests that follow.
  TextLanguage::Set("");
  // Guards against a mostly empty table passing with little drawn: at least half of rows times
  // Count must hold text.
  EXPECT_GE(cells, static_cast<int>(table->_dataArray.size()) * LanguageTypes::Count / 2);
}

struct PickCase {
  LanguageType language;
  const char* tag;
  const char* hanFamily;  // the face that draws 直角 in that language
};

class TextLanguageChoiceTest : public langtest::LanguageTest {
 protected:
  void TearDown() override {
    TextLanguage::Set("");
    langtest::LanguageTest::TearDown();
  }
};

// Both setters must hand the tag to TextLanguage, and the font picked for the Han text must follow
// it.
TEST_F(TextLanguageChoiceTest, TheChosenLanguageReachesTextDrawing) {
  const PickCase cases[] = {
      {LanguageType::JP, "ja", "CJK JP"},
      {LanguageType::Kr, "ko", "CJK KR"},
      {LanguageType::CN, "zh-Hans", "CJK SC"},
      {LanguageType::TW, "zh-Hant", "CJK TC"},
      {LanguageType::Thai, "th", "CJK SC"},
      {LanguageType::Ar, "ar", "CJK SC"},
  };
  TextRenderer text(nullptr);
  ASSERT_TRUE(text.ok());
  LanguageManager* mgr = LanguageManager::Instance();
  for (bool forRun : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(LanguageTypes::Name(c.language)) + (forRun ? " for the run" : ""));
      // Cleared before each pick, so a setter that passes nothing on leaves "" here and not the
      // tag of an earlier case.
      TextLanguage::Set("");
      if (forRun) mgr->SetLanguageForRun(c.language);
      else mgr->SetLanguage(c.language);
      EXPECT_EQ(TextLanguage::Get(), c.tag);
      auto lines = text.Inspect(Label("直角"));
      ASSERT_EQ(lines.size(), 1u);
      ASSERT_FALSE(lines[0].runs.empty());
      // hanFamily is only a part of the full family name, hence a search and not a comparison.
      EXPECT_NE(lines[0].runs[0].family.find(c.hanFamily), std::string::npos) << lines[0].runs[0].family;
    }
  }
  // A stored choice counts as soon as it is read, as on a later start.
  mgr->SetLanguage(LanguageType::En);
  // Written to the store behind the manager's back after En was set, so TW can only come from
  // reading the store. The LanguageType() call has to come before the tag check, because that read
  // is what passes the tag on.
  PlayerPrefs::SetInt(LanguageManager::kStoreKey, LanguageTypes::Index(LanguageType::TW));
  TextLanguage::Set("");
  EXPECT_EQ(mgr->LanguageType(), LanguageType::TW);
  EXPECT_EQ(TextLanguage::Get(), "zh-Hant");
}

}  // namespace
