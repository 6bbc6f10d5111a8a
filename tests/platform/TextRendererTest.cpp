// Text drawn right in every script the game ships: each line laid out, shaped by HarfBuzz and
// checked glyph by glyph; Arabic joined and right to left; Thai marks on their letters; lines
// broken only where the language allows; Han glyph forms chosen by the game's language.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TextLanguage.h"
#include "platform/sdl/TextLayout.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/sdl/TextShaping.h"

using namespace engine;
using textshape::DecodeUtf8;
using textshape::EncodeUtf8;

namespace {

DrawCommand Line(const std::string& text, float size = 40, bool wrap = false, float width = 4000) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.text = text;
  c.fontSize = size;
  c.rect = {0, 0, width, 100};
  c.color = Color::white();
  c.align = TextAlign::MiddleLeft;
  c.wrap = wrap;
  return c;
}

// Pixels with some ink in a rasterised label, and its size.
struct Ink {
  int w = 0, h = 0, pixels = 0;
};
Ink Measure(SDL_Surface* s) {
  Ink ink;
  if (!s) return ink;
  ink.w = s->w;
  ink.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) ink.pixels += (row[x] >> 24) >= 128;
  }
  SDL_FreeSurface(s);
  return ink;
}

class TextRendererTest : public ::testing::Test {
 protected:
  std::unique_ptr<TextRenderer> text;
  void SetUp() override {
    TextLanguage::Set("");
    text = std::make_unique<TextRenderer>(nullptr);
    // The Noto fonts are a dependency of the game (deps.sh), not an option.
    ASSERT_TRUE(text->ok()) << "no Latin font: install fonts-noto-core";
    ASSERT_TRUE(text->shaping()) << "SDL_ttf without HarfBuzz";
  }
  void TearDown() override {
    text.reset();
    TextLanguage::Set("");
  }
};

struct ScriptCase {
  const char* name;
  const char* text;
  const char* language;
  const char* family;  // part of the family name of the face that draws the letters
  const char* script;  // HarfBuzz's script for the letters
  bool rtl;
};

const ScriptCase kScripts[] = {
    {"English", "Level 25 complete!", "en", "Noto Sans", "Latn", false},
    {"Vietnamese", "Tiếng Việt: Cấp độ 5 đã hoàn thành", "vi", "Noto Sans", "Latn", false},
    {"Vietnamese, decomposed marks", "Tie\u0302\u0301ng Vie\u0323\u0302t", "vi", "Noto Sans", "Latn", false},
    {"Turkish", "Seviye tamamlandı! İğne, şık, çözüm", "tr", "Noto Sans", "Latn", false},
    {"Russian", "Уровень пройден! Ещё раз?", "ru", "Noto Sans", "Cyrl", false},
    {"Arabic", "تهانينا! لقد أكملت المستوى", "ar", "Noto Sans Arabic", "Arab", true},
    {"Thai", "ยินดีด้วย ผ่านด่านที่ห้าแล้ว น้ำใจ", "th", "Noto Sans Thai", "Thai", false},
    {"Simplified Chinese", "恭喜过关！第五关", "zh-Hans", "CJK SC", "Hani", false},
    {"Traditional Chinese", "恭喜過關！第五關", "zh-Hant", "CJK TC", "Hani", false},
    {"Japanese", "ステージクリア！おめでとう", "ja", "CJK JP", "Hani", false},
    {"Korean", "레벨 완료! 축하합니다", "ko", "CJK KR", "Hang", false},
};

TEST_F(TextRendererTest, EveryScriptDrawsItsLineWithEveryGlyph) {
  for (const auto& c : kScripts) {
    SCOPED_TRACE(c.name);
    TextLanguage::Set(c.language);
    std::vector<TextLineInfo> lines = text->Inspect(Line(c.text));
    ASSERT_EQ(lines.size(), 1u);
    const TextLineInfo& line = lines[0];
    EXPECT_EQ(line.rtl, c.rtl);
    std::multiset<char32_t> drawn;
    bool letters = false;
    int x = 0;
    for (const TextRunInfo& r : line.runs) {
      SCOPED_TRACE(r.text);
      EXPECT_EQ(r.x, x) << "runs sit side by side";
      x += r.width;
      for (char32_t cp : DecodeUtf8(r.text)) drawn.insert(cp);
      ASSERT_FALSE(r.glyphs.empty());
      for (uint32_t g : r.glyphs) EXPECT_NE(g, 0u) << ".notdef box in " << r.family;
      if (r.dottedCircle) {
        EXPECT_EQ(std::count(r.glyphs.begin(), r.glyphs.end(), r.dottedCircle), 0) << "broken cluster";
      }
      if (r.script == c.script) {
        letters = true;
        EXPECT_NE(r.family.find(c.family), std::string::npos) << r.family;
        EXPECT_EQ(r.rtl, c.rtl);
      }
    }
    EXPECT_TRUE(letters) << "no run in " << c.script;
    EXPECT_EQ(line.width, x);
    std::u32string src = DecodeUtf8(c.text);
    EXPECT_EQ(drawn, std::multiset<char32_t>(src.begin(), src.end())) << "every character drawn once";
    EXPECT_EQ(drawn.count(U'?'), std::multiset<char32_t>(src.begin(), src.end()).count(U'?'));
    EXPECT_TRUE(text->MissingGlyphs(c.text).empty());

    Ink ink = Measure(text->Rasterise(Line(c.text)));
    EXPECT_EQ(ink.w, line.width) << "drawn as laid out";
    EXPECT_GT(ink.pixels, 300);
  }
}

TEST_F(TextRendererTest, MissingGlyphsAndBadBytesAreReported) {
  EXPECT_EQ(text->MissingGlyphs("a\xCD\xB8"), (std::vector<char32_t>{0x0378})) << "unassigned";
  EXPECT_EQ(text->MissingGlyphs("ok\xC3"), (std::vector<char32_t>{0xFFFD})) << "cut-off UTF-8";
  EXPECT_TRUE(text->MissingGlyphs("Hello, 世界, สวัสดี, مرحبا, 안녕").empty());
}

// Shapes one Arabic word and its letters alone, as the renderer does.
std::vector<uint32_t> Glyphs(TextRenderer& t, const std::string& s) {
  auto lines = t.Inspect(Line(s));
  std::vector<uint32_t> g;
  for (auto& l : lines)
    for (auto& r : l.runs) g.insert(g.end(), r.glyphs.begin(), r.glyphs.end());
  return g;
}

TEST_F(TextRendererTest, ArabicLettersJoinAndTheLineRunsRightToLeft) {
  TextLanguage::Set("ar");
  // Four behs: final, medial, medial, initial from left to right, none in its isolated form.
  std::vector<uint32_t> word = Glyphs(*text, "بببب");
  std::vector<uint32_t> alone = Glyphs(*text, "ب");
  ASSERT_EQ(word.size(), 4u);
  ASSERT_EQ(alone.size(), 1u);
  for (uint32_t g : word) EXPECT_NE(g, alone[0]) << "a joined beh keeps its isolated form";
  EXPECT_NE(word.front(), word.back()) << "final and initial forms differ";
  EXPECT_EQ(word[1], word[2]) << "both middle letters are medial";

  // A number and an English word inside an Arabic sentence keep their own order, placed
  // to the left of the Arabic that precedes them.
  auto lines = text->Inspect(Line("المستوى 12 Level"));
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_TRUE(lines[0].rtl);
  const auto& runs = lines[0].runs;
  auto find = [&](const std::string& needle) {
    for (const auto& r : runs)
      if (r.text.find(needle) != std::string::npos) return &r;
    return static_cast<const TextRunInfo*>(nullptr);
  };
  const TextRunInfo* arabic = find("المستوى");
  const TextRunInfo* digits = find("12");
  const TextRunInfo* latin = find("Level");
  ASSERT_TRUE(arabic && digits && latin);
  EXPECT_TRUE(arabic->rtl);
  EXPECT_FALSE(latin->rtl);
  EXPECT_LT(latin->x, digits->x) << "visual: Level 12 المستوى";
  EXPECT_LT(digits->x, arabic->x);
  EXPECT_EQ(arabic->x + arabic->width, lines[0].width) << "the sentence starts at the right";
}

TEST_F(TextRendererTest, ThaiVowelsAndToneMarksStayOnTheirLetters) {
  TextLanguage::Set("th");
  // Above and below vowels, tone marks over them, sara am: each needs its base in the run.
  const char* thai = "น้ำใจ ผู้เล่น ที่นี่ กี่ปี ปู่ย่า ฤๅษี";
  for (float width : {4000.f, 150.f}) {
    SCOPED_TRACE(width);
    auto lines = text->Inspect(Line(thai, 40, true, width));
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) {
      std::u32string s = DecodeUtf8(l.text);
      ASSERT_FALSE(s.empty());
      EXPECT_NE(u_charType(static_cast<UChar32>(s[0])), U_NON_SPACING_MARK) << "a line starts with a mark";
      for (const auto& r : l.runs) {
        ASSERT_NE(r.dottedCircle, 0u) << "the Thai face has a dotted circle to look for";
        EXPECT_EQ(std::count(r.glyphs.begin(), r.glyphs.end(), r.dottedCircle), 0) << r.text;
        for (uint32_t g : r.glyphs) EXPECT_NE(g, 0u);
      }
    }
  }
}

// Drawn into one rect, labels of every script stand on one baseline: a Thai or Arabic label
// must not ride higher than the English one because its font reserves room for marks.
TEST_F(TextRendererTest, LabelsOfEveryScriptStandOnOneBaseline) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 800, 300, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  ASSERT_TRUE(r);
  {
    TextRenderer drawer(r);
    // Letters that sit on the baseline with nothing below it.
    const char* samples[] = {"HHH", "ННН", "กกก", "ااا"};
    std::vector<int> bottoms;
    for (const char* sample : samples) {
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      DrawCommand c = Line(sample, 80);
      c.rect = {0, 50, 800, 200};
      c.align = TextAlign::MiddleCenter;
      drawer.Draw(c, 300);
      SDL_RenderFlush(r);
      int bottom = -1;
      for (int y = 0; y < target->h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) + y * target->pitch);
        for (int x = 0; x < target->w; ++x)
          if ((row[x] & 0xFF) > 128) bottom = y;
      }
      bottoms.push_back(bottom);
    }
    for (size_t i = 1; i < bottoms.size(); ++i)
      EXPECT_NEAR(bottoms[i], bottoms[0], 2) << samples[i] << " against " << samples[0];
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}

// Thai and Arabic fonts reserve room for stacked marks that most lines never use: lines follow
// as closely as their pixels allow (never touching), not that far apart.
TEST_F(TextRendererTest, LinesOfTallScriptsFollowAtTheirPixelsNotTheirFontsRoom) {
  struct Case {
    const char* language;
    const char* first;
    const char* second;
    int maxAdvancePercent;  // of one line's height
  };
  const Case cases[] = {
      {"ar", "مرحبا بالعالم", "اللون نفسه لإزالتها", 80},
      // Marks below the first line and stacked above the second need most of the room.
      {"th", "ผู้เล่นที่นี่", "ปู่ย่าน้ำใจ", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    TextLanguage::Set(c.language);
    SDL_Surface* one = text->Rasterise(Line(c.first, 40));
    SDL_Surface* two = text->Rasterise(Line(std::string(c.first) + "\n" + c.second, 40));
    ASSERT_TRUE(one && two);
    std::vector<bool> inked(static_cast<size_t>(two->h));
    for (int y = 0; y < two->h; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(two->pixels) + y * two->pitch);
      for (int x = 0; x < two->w; ++x) inked[static_cast<size_t>(y)] = inked[static_cast<size_t>(y)] || (row[x] >> 24) > 0;
    }
    int advance = two->h - one->h;
    // Somewhere between the two lines' ink lies a blank row.
    auto firstInk = std::find(inked.begin(), inked.end(), true);
    auto lastInk = std::find(inked.rbegin(), inked.rend(), true).base();
    EXPECT_NE(std::find(firstInk, lastInk, false), lastInk) << "the lines touch";
    EXPECT_LE(advance * 100, one->h * c.maxAdvancePercent) << "the second line follows at the font's full height";
    EXPECT_GE(advance, Measure(text->Rasterise(Line("Level\nLevel", 40))).h - Measure(text->Rasterise(Line("Level", 40))).h)
        << "closer than Latin lines";
    SDL_FreeSurface(one);
    SDL_FreeSurface(two);
  }
}

struct HanCase {
  const char* language;
  const char* text;
  const char* family;
};

TEST_F(TextRendererTest, HanGlyphFormsFollowTheLanguageUnlessKanaOrHangulDecide) {
  const HanCase cases[] = {
      {"ja", "直角", "CJK JP"},      {"ko", "直角", "CJK KR"},
      {"zh-Hans", "直角", "CJK SC"}, {"zh-Hant", "直角", "CJK TC"},
      {"zh-TW", "直角", "CJK TC"},   {"en", "直角", "CJK SC"},
      {"zh-Hans", "直角です", "CJK JP"}, {"zh-Hant", "直角 한국", "CJK KR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.text);
    TextLanguage::Set(c.language);
    auto lines = text->Inspect(Line(c.text));
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_FALSE(lines[0].runs.empty());
    EXPECT_NE(lines[0].runs[0].family.find(c.family), std::string::npos) << lines[0].runs[0].family;
  }
}

struct BreakCase {
  const char* name;
  const char* text;
  const char* language;
  std::vector<size_t> must;     // a line may start here
  std::vector<size_t> mustNot;  // never here
};

TEST(LineBreaking, BreaksOnlyAtTheLanguagesLegalPoints) {
  const BreakCase cases[] = {
      {"English after spaces only", "Play again now", "en", {5, 11}, {1, 4, 6}},
      // สวัสดี|ครับ|ทุก|คน: words by dictionary; never inside a cluster such as ดี or ครั.
      {"Thai between words", "สวัสดีครับทุกคน", "th", {6, 10, 13}, {1, 5, 7, 8, 9}},
      // ちょっと|待って。: no line starts with a small kana or closing punctuation.
      {"Japanese kinsoku", "ちょっと待って。", "ja", {3, 4, 6}, {1, 2, 5, 7}},
      {"Japanese between ideographs", "日本語文章", "ja", {1, 2, 3, 4}, {}},
      // 「はい」: an opening bracket does not end a line, a closing one does not start one.
      {"Japanese brackets", "「はい」です", "ja", {4}, {1, 3}},
      {"Chinese punctuation", "你好，世界。再见", "zh-Hans", {1, 3, 6}, {2, 5}},
      // Hangul may break between syllables as well; never before a space.
      {"Korean", "레벨 완료 축하", "ko", {3, 6}, {2, 5}},
  };
  LineBreaker breaker;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::u32string s = DecodeUtf8(c.text);
    std::vector<size_t> opps;
    breaker.Opportunities(s, 0, s.size(), c.language, opps);
    ASSERT_FALSE(opps.empty());
    EXPECT_EQ(opps.back(), s.size());
    for (size_t p : c.must) EXPECT_NE(std::find(opps.begin(), opps.end(), p), opps.end()) << "no break at " << p;
    for (size_t p : c.mustNot) EXPECT_EQ(std::find(opps.begin(), opps.end(), p), opps.end()) << "break at " << p;
  }
}

struct WrapCase {
  const char* name;
  const char* text;
  const char* language;
};

TEST_F(TextRendererTest, WrappedLinesFitAndBreakAtLegalPoints) {
  const WrapCase cases[] = {
      {"English", "The quick brown fox jumps over the lazy dog again", "en"},
      {"Japanese", "日本語のテキストを小さな箱の中で折り返します。ちょっと待って。", "ja"},
      {"Chinese", "恭喜你完成了这一关，继续挑战下一关吧！", "zh-Hans"},
      {"Thai", "ภาษาไทยไม่มีช่องว่างระหว่างคำในประโยคยาว", "th"},
      {"Arabic", "مرحبا بالعالم هذا نص طويل جدا", "ar"},
      {"One long word", "Supercalifragilisticexpialidocious", "en"},
  };
  LineBreaker breaker;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextLanguage::Set(c.language);
    const int width = 200;
    auto lines = text->Inspect(Line(c.text, 32, true, width));
    ASSERT_GE(lines.size(), 2u);
    std::u32string s = DecodeUtf8(c.text), joined;
    std::vector<size_t> opps;
    breaker.Opportunities(s, 0, s.size(), c.language, opps);
    std::vector<size_t> clusters;
    breaker.Clusters(s, 0, s.size(), clusters);
    bool oneWord = std::string(c.name) == "One long word";
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].width, width) << lines[i].text;
      joined += DecodeUtf8(lines[i].text);
      // Where the next line starts, after the spaces this one dropped.
      size_t next = joined.size();
      while (next < s.size() && s[next] == ' ') joined.push_back(s[next++]);
      if (i + 1 < lines.size()) {
        const auto& legal = oneWord ? clusters : opps;
        EXPECT_NE(std::find(legal.begin(), legal.end(), next), legal.end())
            << "line " << i << " ends at " << next << " (" << lines[i].text << ")";
      }
    }
    EXPECT_EQ(joined, s) << "nothing lost or repeated";
    Ink ink = Measure(text->Rasterise(Line(c.text, 32, true, width)));
    EXPECT_LE(ink.w, width);
  }
  // A word a little too wide for its box shrinks to fit whole instead of losing its last
  // letters to a second line; the words of a sentence still wrap at the size asked.
  TextLanguage::Set("en");
  for (const char* word : {"Desactivado", "Дальтонизм"}) {
    SCOPED_TRACE(word);
    const int natural = text->Inspect(Line(word, 32))[0].width;
    auto lines = text->Inspect(Line(word, 32, true, natural * 9 / 10));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, word);
    EXPECT_LE(lines[0].width, natural * 9 / 10);
    EXPECT_LT(lines[0].pixelSize, 32);
    EXPECT_GE(lines[0].pixelSize, 32 * 3 / 5);
  }
  auto sentence = text->Inspect(Line("The quick brown fox jumps", 32, true, 200));
  ASSERT_GE(sentence.size(), 2u);
  EXPECT_EQ(sentence[0].pixelSize, 32);
  // A one-line label wider than its box is drawn smaller to fit it, down to 60% of its size;
  // one that fits keeps its size.
  struct OneLine {
    const char* text;
    float boxShare;
    bool shrinks;
  } oneLine[] = {{"Набор без рекламы", 0.9f, true}, {"Набор без рекламы", 1.1f, false}, {"Most popular", 0.3f, true}};
  for (const OneLine& c : oneLine) {
    SCOPED_TRACE(c.text + std::string(" in ") + std::to_string(c.boxShare));
    const int natural = text->Inspect(Line(c.text, 50))[0].width;
    const float box = std::floor(float(natural) * c.boxShare);
    auto lines = text->Inspect(Line(c.text, 50, false, box));
    ASSERT_EQ(lines.size(), 1u);
    Ink ink = Measure(text->Rasterise(Line(c.text, 50, false, box)));
    if (!c.shrinks) {
      EXPECT_EQ(lines[0].pixelSize, 50);
      EXPECT_EQ(lines[0].width, natural);
      continue;
    }
    EXPECT_LT(lines[0].pixelSize, 50);
    EXPECT_GE(lines[0].pixelSize, 30);
    if (c.boxShare >= 0.6f) {
      EXPECT_LE(lines[0].width, box);
      EXPECT_LE(ink.w, box);
    } else {
      EXPECT_EQ(lines[0].pixelSize, 30) << "no smaller than 60%, even when it does not fit";
    }
  }

  // Line feeds break lines without wrapping; an empty line keeps its height.
  Ink one = Measure(text->Rasterise(Line("Level", 32))), three = Measure(text->Rasterise(Line("Level\n\nLevel", 32)));
  EXPECT_EQ(three.h, 3 * one.h);
  EXPECT_EQ(three.w, one.w);
}

TEST_F(TextRendererTest, RunsAreReusedAcrossLabelsAndTheCacheIsBounded) {
  ASSERT_TRUE(Measure(text->Rasterise(Line("Moves 17"))).pixels > 0);
  size_t runs = text->cachedRuns();
  EXPECT_GE(runs, 1u);
  // The same run in a label of another alignment or wrap width draws from the cache.
  DrawCommand other = Line("Moves 17");
  other.align = TextAlign::MiddleRight;
  uint64_t before = text->rasterisations();
  Ink a = Measure(text->Rasterise(other));
  EXPECT_EQ(text->cachedRuns(), runs);
  EXPECT_EQ(text->rasterisations(), before + 1) << "the label itself is composed again";
  EXPECT_GT(a.pixels, 0);
  for (int i = 0; i < 3000; ++i) Measure(text->Rasterise(Line("Score " + std::to_string(i), 20)));
  EXPECT_LE(text->cachedRuns(), 1024u);
  text->ClearCache();
  EXPECT_EQ(text->cachedRuns(), 0u);
}

// A pop-up growing in lays its labels out at a new size in every frame, and the font handles
// of earlier sizes are set to the new ones: what they draw must be what a font opened at that
// size draws, outline included.
TEST_F(TextRendererTest, AFontSetToANewSizeDrawsAsOneOpenedAtIt) {
  auto label = [](int px, bool outline) {
    DrawCommand c = Line("Settings: Vibration", float(px));
    c.outline = outline;
    c.outlineWidth = 3;
    c.outlineColor = Color(0.2f, 0, 0.4f, 1);
    return c;
  };
  auto pixels = [](SDL_Surface* s) {
    std::vector<uint32_t> px;
    if (!s) return px;
    px.push_back(uint32_t(s->w));
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      px.insert(px.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return px;
  };
  for (bool outline : {false, true}) {
    SCOPED_TRACE(outline ? "outlined" : "plain");
    for (int px = 20; px <= 44; ++px)
      if (px != 33) pixels(text->Rasterise(label(px, outline)));
    const std::vector<uint32_t> grown = pixels(text->Rasterise(label(33, outline)));
    TextRenderer fresh(nullptr);
    const std::vector<uint32_t> opened = pixels(fresh.Rasterise(label(33, outline)));
    ASSERT_FALSE(opened.empty());
    EXPECT_TRUE(grown == opened) << "the label differs from one drawn by a font opened at its size";
  }
}

// A kept label leaves out the rows of its surface with no ink, whatever of the line box its
// text uses: an accent above, a descender below, an outline, a second line. What is left must
// land where the whole surface would: "HH" is drawn to the same pixels on its own and in front
// of a letter that reaches higher or lower, in every vertical alignment.
TEST_F(TextRendererTest, AKeptLabelWithoutItsBlankRowsDrawsWhereTheWholeOneWould) {
  TextRenderer kept(nullptr);
  kept.KeepPixels(true);
  constexpr int kView = 400;
  // The label's alpha over the viewport (y down), as Place puts it there.
  auto placed = [&](const DrawCommand& c, SDL_Rect& at) {
    std::vector<uint8_t> alpha(size_t(kView) * kView, 0);
    uint8_t mod[4];
    const SDL_Surface* s = kept.Place(c, kView, at, mod, true);
    if (!s) return alpha;
    EXPECT_EQ(at.w, s->w);
    EXPECT_EQ(at.h, s->h);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const int vx = at.x + x, vy = at.y + y;
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        if (vx >= 0 && vy >= 0 && vx < kView && vy < kView) alpha[size_t(vy) * kView + size_t(vx)] = row[x] >> 24;
      }
    return alpha;
  };
  for (bool outline : {false, true})
    for (TextAlign align : {TextAlign::UpperLeft, TextAlign::MiddleLeft, TextAlign::LowerLeft}) {
      SCOPED_TRACE(std::string(outline ? "outlined" : "plain") + ", alignment " + std::to_string(int(align)));
      auto label = [&](const std::string& t) {
        DrawCommand c = Line(t, 60);
        c.rect = {20, 100, 360, 200};
        c.align = align;
        c.outline = outline;
        c.outlineWidth = 3;
        c.outlineColor = Color(0.2f, 0, 0.4f, 1);
        return c;
      };
      SDL_Rect at;
      const std::vector<uint8_t> alone = placed(label("HH"), at);
      const int whole = Measure(kept.Rasterise(label("HH"))).h;
      EXPECT_LT(at.h, whole) << "the rows above the capitals are left out";
      EXPECT_GT(at.h, 0);
      // The columns of "HH" short of its last two, which a following letter's ink may reach.
      int right = 0;
      for (int y = 0; y < kView; ++y)
        for (int x = 0; x < kView; ++x)
          if (alone[size_t(y) * kView + size_t(x)]) right = std::max(right, x);
      ASSERT_GT(right, 40);
      for (const char* longer : {"HHÉ", "HHg", "HHÉg"}) {
        SCOPED_TRACE(longer);
        const std::vector<uint8_t> with = placed(label(longer), at);
        int differ = 0;
        for (int y = 0; y < kView; ++y)
          for (int x = 0; x < right - 1; ++x) differ += alone[size_t(y) * kView + size_t(x)] != with[size_t(y) * kView + size_t(x)];
        EXPECT_EQ(differ, 0);
      }
    }
}

// A broken fonts list costs the other scripts, never the game: Latin still draws and the
// problem is named.
TEST(TextFonts, AMalformedFontsListIsReportedAndLatinStillDraws) {
  char tmpl[] = "/tmp/orblink-fonts-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::filesystem::path dir = tmpl;
  std::filesystem::create_directories(dir / "Fonts");
  std::ofstream(dir / "Fonts" / "fonts.json") << "{ \"bold\": [1, 2";
  std::string root = Resources::Root();
  Resources::SetRoot(dir.string());
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel l, const std::string& m) {
    if (l >= LogLevel::Error) errors.push_back(m);
  });
  {
    TextRenderer t(nullptr);
    EXPECT_TRUE(t.ok());
    EXPECT_TRUE(t.MissingGlyphs("Level 5").empty());
    EXPECT_FALSE(t.MissingGlyphs("สวัสดี").empty());
    EXPECT_GT(Measure(t.Rasterise(Line("Level 5"))).pixels, 50);
  }
  Log::SetSink(nullptr);
  Resources::SetRoot(root);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Fonts/fonts is malformed"), std::string::npos) << errors[0];
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x4E2D, 0x1F600}));
  EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string(1, 0xFFFD));            // cut short
  EXPECT_EQ(DecodeUtf8("\xC0\x80"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80").front(), 0xFFFDu);              // surrogate
  std::u32string all = {U'x', 0x7FF, 0xFFFF, 0x10FFFF};
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(all)), all);
}

}  // namespace
