#pragma once
// Line layout: a text becomes paragraphs (at line feeds), each paragraph is analysed once for
// scripts, fonts and direction, broken into lines that fit a width at the points ICU's line
// rules allow (spaces, between ideographs with the kinsoku rules, between Thai words found by
// ICU's dictionary), and each line becomes runs in visual order with their x positions.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/TextShaping.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace engine {

// Where a line may break and where a word may be cut, by ICU, per language.
class LineBreaker {
 public:
  LineBreaker();
  ~LineBreaker();
  LineBreaker(const LineBreaker&) = delete;
  LineBreaker& operator=(const LineBreaker&) = delete;

  // Positions in (b, e] where a new line may start, ascending; e is always the last.
  void Opportunities(const std::u32string& s, size_t b, size_t e, const std::string& language,
                     std::vector<size_t>& out);
  // Boundaries of user-perceived characters in (b, e], ascending: a word too wide for its
  // line is cut only there, so no vowel or mark is parted from its letter.
  void Clusters(const std::u32string& s, size_t b, size_t e, std::vector<size_t>& out);

 private:
  icu::BreakIterator* LineIterator(const std::string& language);
  void Boundaries(icu::BreakIterator* it, const std::u32string& s, size_t b, size_t e,
                  std::vector<size_t>& out);
  std::map<std::string, std::unique_ptr<icu::BreakIterator>> line_;
  std::unique_ptr<icu::BreakIterator> chars_;
};

// Measures a run as it will be drawn, in pixels.
class RunMeasure {
 public:
  virtual ~RunMeasure() = default;
  virtual int Width(const std::u32string& s, const TextRun& run, CjkRegion region) = 0;
};

struct LaidRun : TextRun {
  int x = 0, width = 0;  // from the line's left edge
};

struct LaidLine {
  size_t b = 0, e = 0;          // the characters of the line, trailing spaces left out
  std::vector<LaidRun> runs;    // visual order, left to right
  int width = 0;
  bool rtl = false;             // its paragraph's direction
};

struct TextLayout {
  std::u32string text;          // decoded, carriage returns and tabs made plain
  std::vector<CharInfo> info;   // per character of `text`
  std::vector<LaidLine> lines;
  CjkRegion region = CjkRegion::SimplifiedChinese;
  int width = 0;                // of the widest line
  bool cutWord = false;         // a word wider than the line was cut between its letters
};

// `maxWidth` <= 0: no wrapping, only line feeds break lines. Without `measureRuns` the runs'
// x and width stay 0 where wrapping did not need them: drawing takes them from the drawn runs,
// and measuring shapes the text once more.
void LayOutText(const std::string& utf8, int maxWidth, const std::string& language,
                CjkRegion languageRegion, FontSet& fonts, LineBreaker& breaker, RunMeasure& measure,
                bool measureRuns, TextLayout& out);

// The CJK forms the language calls for; other languages keep simplified Chinese forms.
CjkRegion RegionOfLanguage(const std::string& language);

}  // namespace engine
