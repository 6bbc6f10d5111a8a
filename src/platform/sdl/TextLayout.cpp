#include "platform/sdl/TextLayout.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cassert>

#include "platform/Log.h"

namespace engine {

LineBreaker::LineBreaker() = default;
LineBreaker::~LineBreaker() = default;

icu::BreakIterator* LineBreaker::LineIterator(const std::string& language) {
  auto it = line_.find(language);
  if (it != line_.end()) return it->second.get();
  UErrorCode err = U_ZERO_ERROR;
  // Japanese and Chinese by the strict kinsoku rules: no line starts with a small kana, a
  // prolonged sound mark or an iteration mark, as in printed text.
  std::string tag = language;
  bool strict = RegionOfLanguage(language) == CjkRegion::Japanese || language.rfind("zh", 0) == 0;
  if (strict) tag += "-u-lb-strict";
  icu::Locale loc = language.empty() ? icu::Locale::getRoot() : icu::Locale::forLanguageTag(tag, err);
  if (U_FAILURE(err)) {
    err = U_ZERO_ERROR;
    loc = icu::Locale::getRoot();
  }
  std::unique_ptr<icu::BreakIterator> bi(icu::BreakIterator::createLineInstance(loc, err));
  if (U_FAILURE(err)) {
    Log::Warning(std::string("Text: ICU has no line rules (") + u_errorName(err) +
                 "); lines break only at their ends");
    bi.reset();
  }
  return (line_[language] = std::move(bi)).get();
}

void LineBreaker::Boundaries(icu::BreakIterator* it, const std::u32string& s, size_t b, size_t e,
                             std::vector<size_t>& out) {
  out.clear();
  if (!it || b >= e) {
    out.push_back(e);
    return;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(s.data() + b),
                                                       static_cast<int32_t>(e - b));
  // UTF-16 offsets back to character positions.
  std::vector<size_t> at(static_cast<size_t>(u.length()) + 1, e);
  size_t u16 = 0;
  for (size_t i = b; i < e; ++i) {
    at[u16] = i;
    u16 += s[i] > 0xFFFF ? 2 : 1;
  }
  assert(u16 == static_cast<size_t>(u.length()));
  at[u16] = e;
  it->setText(u);
  for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next())
    if (p > 0) out.push_back(at[static_cast<size_t>(p)]);
  if (out.empty() || out.back() != e) out.push_back(e);
}

void LineBreaker::Opportunities(const std::u32string& s, size_t b, size_t e,
                                const std::string& language, std::vector<size_t>& out) {
  Boundaries(LineIterator(language), s, b, e, out);
}

void LineBreaker::Clusters(const std::u32string& s, size_t b, size_t e, std::vector<size_t>& out) {
  if (!chars_) {
    UErrorCode err = U_ZERO_ERROR;
    chars_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), err));
    if (U_FAILURE(err)) chars_.reset();
  }
  Boundaries(chars_.get(), s, b, e, out);
}

CjkRegion RegionOfLanguage(const std::string& language) {
  std::string l = language;
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
  auto is = [&](const char* p) { return l == p || l.rfind(std::string(p) + "-", 0) == 0; };
  if (is("ja")) return CjkRegion::Japanese;
  if (is("ko")) return CjkRegion::Korean;
  if (is("zh-hant") || is("zh-tw") || is("zh-hk") || is("zh-mo")) return CjkRegion::TraditionalChinese;
  return CjkRegion::SimplifiedChinese;
}

namespace {

bool IsSpace(char32_t c) { return c == ' ' || c == 0x3000 || c == 0x00A0; }

size_t TrimEnd(const std::u32string& s, size_t b, size_t e) {
  while (e > b && IsSpace(s[e - 1])) --e;
  return e;
}

struct ParagraphBreaker {
  const std::u32string& s;
  const std::vector<CharInfo>& info;
  const BidiParagraph& bidi;
  CjkRegion region;
  RunMeasure& measure;
  LineBreaker& breaker;
  std::vector<TextRun> runs;
  std::vector<size_t> cuts;
  bool cutWord = false;

  int Width(size_t b, size_t e) {
    bidi.LogicalRuns(b, e, info, runs);
    int w = 0;
    for (const auto& r : runs) w += measure.Width(s, r, region);
    return w;
  }

  // Cuts s[b, e) (one word wider than the line) at character boundaries into lines; returns
  // where the rest that fits on a line begins.
  size_t CutWord(size_t b, size_t e, int maxW, std::vector<std::pair<size_t, size_t>>& lines) {
    while (Width(b, e) > maxW) {
      breaker.Clusters(s, b, e, cuts);
      // The widest prefix that fits, at least one character.
      size_t lo = 0, hi = cuts.size() - 1, best = 0;
      while (lo <= hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (Width(b, cuts[mid]) <= maxW) {
          best = mid;
          lo = mid + 1;
        } else {
          if (mid == 0) break;
          hi = mid - 1;
        }
      }
      lines.push_back({b, cuts[best]});
      cutWord = true;
      b = cuts[best];
      if (b >= e) break;
    }
    return b;
  }

  // Greedy: each line takes as many segments (a word with the spaces after it) as fit.
  // Segments are measured alone; a line that kerning across segments makes a pixel too wide
  // gives its last segment to the next line.
  void Break(size_t pb, size_t pe, int maxW, const std::string& language,
             std::vector<std::pair<size_t, size_t>>& lines) {
    // Most labels fit their box: one measure, and the line rules are not needed.
    if (size_t end = TrimEnd(s, pb, pe); Width(pb, end) <= maxW) {
      lines.push_back({pb, end});
      return;
    }
    std::vector<size_t> opps;
    breaker.Opportunities(s, pb, pe, language, opps);
    std::vector<size_t> ends;  // segment ends on the current line
    size_t lineStart = pb;
    int acc = 0;
    auto flush = [&] {
      while (ends.size() > 1 && Width(lineStart, TrimEnd(s, lineStart, ends.back())) > maxW)
        ends.pop_back();
      size_t end = ends.back();
      lines.push_back({lineStart, TrimEnd(s, lineStart, end)});
      lineStart = end;
      ends.clear();
      acc = 0;
      return end;
    };
    size_t k = 0;
    while (k < opps.size()) {
      size_t a = ends.empty() ? lineStart : ends.back(), z = opps[k];
      size_t zt = TrimEnd(s, a, z);
      int full = Width(a, z);
      int trimmed = zt == z ? full : Width(a, zt);
      if (acc + trimmed <= maxW) {
        acc += full;
        ends.push_back(z);
        ++k;
        continue;
      }
      if (!ends.empty()) {
        size_t end = flush();
        // Segments handed back by the check are laid again from the next line.
        while (k > 0 && opps[k - 1] > end) --k;
        continue;
      }
      // One word wider than the line.
      size_t rest = CutWord(a, zt, maxW, lines);
      lineStart = rest >= zt ? z : rest;
      if (rest < zt) {
        acc = Width(rest, z);
        ends.push_back(z);
      }
      ++k;
    }
    if (!ends.empty()) flush();
    if (lines.empty()) lines.push_back({pb, pb});
  }
};

}  // namespace

void LayOutText(const std::string& utf8, int maxWidth, const std::string& language,
                CjkRegion languageRegion, FontSet& fonts, LineBreaker& breaker, RunMeasure& measure,
                bool measureRuns, TextLayout& out) {
  out.text = textshape::DecodeUtf8(utf8);
  out.text.erase(std::remove(out.text.begin(), out.text.end(), U'\r'), out.text.end());
  std::replace(out.text.begin(), out.text.end(), U'\t', U' ');
  out.lines.clear();
  out.width = 0;
  out.cutWord = false;
  out.region = RegionOf(out.text, languageRegion);
  const std::u32string& s = out.text;
  out.info.assign(s.size(), CharInfo{});
  BidiParagraph bidi;
  std::vector<std::pair<size_t, size_t>> ranges;
  std::vector<TextRun> runs;
  size_t pb = 0;
  while (pb <= s.size()) {
    size_t pe = s.find(U'\n', pb);
    if (pe == std::u32string::npos) pe = s.size();
    if (pe == pb) {
      out.lines.push_back(LaidLine{pb, pb, {}, 0, false});  // an empty line keeps its height
    } else {
      Itemize(s, pb, pe, fonts, out.info);
      bidi.Analyse(s, pb, pe);
      ranges.clear();
      ParagraphBreaker pbk{s, out.info, bidi, out.region, measure, breaker, {}, {}};
      if (maxWidth <= 0) ranges.push_back({pb, pe});
      else pbk.Break(pb, pe, maxWidth, language, ranges);
      out.cutWord = out.cutWord || pbk.cutWord;
      for (auto [lb, le] : ranges) {
        LaidLine line{lb, le, {}, 0, bidi.rtl()};
        bidi.VisualRuns(lb, le, out.info, runs);
        for (const auto& r : runs) {
          LaidRun lr;
          static_cast<TextRun&>(lr) = r;
          lr.x = line.width;
          lr.width = measureRuns ? measure.Width(s, r, out.region) : 0;
          line.width += lr.width;
          line.runs.push_back(lr);
        }
        out.width = std::max(out.width, line.width);
        out.lines.push_back(std::move(line));
      }
    }
    pb = pe + 1;
  }
}

}  // namespace engine
