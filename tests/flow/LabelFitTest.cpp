// What the player reads stays inside the box it was given: every label a screen draws, laid
// out and drawn by the text renderer in each language, has its ink within the label's
// rectangle (a wrapped description that ran over its strip's frame, a long translation under
// its neighbour). The check works on the frame's draw list, so it sees the translated texts
// at the sizes the screen asks for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "PanelHarness.h"
#include "platform/DrawList.h"
#include "platform/RenderHooks.h"
#include "platform/TextLanguage.h"
#include "platform/sdl/TextRenderer.h"
#include "toolutil/LanguageMgr.h"
#include "toolutil/LanguageType.h"
#include "toolutil/TipsView.h"

namespace paneltest {
namespace {

// The rows and columns of a rasterised label that hold ink.
struct InkBox {
  int w = 0, h = 0;
};
InkBox Ink(SDL_Surface* s) {
  InkBox b;
  if (!s) return b;
  int top = s->h, bottom = -1, left = s->w, right = -1;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) >= 64) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  }
  SDL_FreeSurface(s);
  if (bottom >= top) b = {right - left + 1, bottom - top + 1};
  return b;
}

class LabelFitTest : public PanelTest {
 protected:
  // Boots `scene` in `lang` at the reference size, then runs `open` (taps) and a second.
  void Show(int scene, const std::string& lang, int level,
            const std::vector<std::string>& taps, std::vector<std::pair<std::string, std::string>> prefs = {}) {
    engine::World::Get().Reset();
    engine::Screen::SetSize(1080, 1920);
    app::AppOptions o;
    o.headless = true;
    o.scene = scene;
    o.seed = 1;
    o.lang = lang;
    prefs.emplace_back("Level", std::to_string(level));
    o.prefs = std::move(prefs);
    ASSERT_TRUE(app::Boot(o));
    Run(2.f);
    // The boosters take a touch once the level's opening show has given the board input; a
    // booster's introduction holds the show.
    if (scene == 1 && !Shown("GameUI/PropsButton/PropsIntroPanel")) ASSERT_TRUE(Settle());
    for (const std::string& t : taps) {
      Tap(t);
      Run(1.f);
    }
  }
  // Labels of the frame whose ink reaches past their rectangle, by more than a pixel or two
  // of anti-aliasing and outline.
  static std::vector<std::string> Spills(engine::TextRenderer& text) {
    engine::DrawList list;
    engine::BuildDrawList(list);
    std::vector<std::string> out;
    for (const engine::DrawCommand& c : list.commands) {
      if (c.kind != engine::DrawCommand::Kind::Text || c.text.empty()) continue;
      const InkBox ink = Ink(text.Rasterise(c));
      const float slack = 4 + (c.outline ? c.outlineWidth * 2 : 0);
      if (ink.w > c.rect.w + slack || ink.h > c.rect.h + slack) {
        std::ostringstream s;
        s << '"' << c.text << "\" ink " << ink.w << 'x' << ink.h << " in " << c.rect.w << 'x' << c.rect.h;
        out.push_back(s.str());
      }
    }
    return out;
  }
};

std::string LanguageName(int l) { return std::string(LanguageTypes::Name(static_cast<LanguageType>(l))); }

TEST_F(LabelFitTest, ToastsKeepTheirTextOnThePlate) {
  engine::TextRenderer text(nullptr);
  ASSERT_TRUE(text.ok());
  const char* const messages[] = {"Ad is not ready yet, please try again later.", "There is no money to buy",
                                  "There aren't enough stars", "purchase succeeds", "Get the success"};
  int shown = 0;
  for (int l = 0; l < LanguageTypes::Count; ++l) {
    Show(0, LanguageName(l), 5, {});
    for (const char* m : messages) {
      TipsView::Instance()->OpenTipsView(m);
      Run(0.6f);  // faded in, not yet gone
      const std::vector<std::string> spills = Spills(text);
      for (const std::string& spill : spills) ADD_FAILURE() << LanguageName(l) << ": " << spill;
      ++shown;
      Run(TipsView::kToastSeconds + 1);
    }
  }
  EXPECT_EQ(shown, LanguageTypes::Count * 5);
  engine::TextLanguage::Set("");
}

// The armed booster's strip: each description, drawn at the strip line's size, keeps clear of
// the strip's frame (a text box as tall as the strip put two lines on its border).
TEST_F(LabelFitTest, BoosterDescriptionsKeepClearOfTheStripsFrame) {
  engine::TextRenderer text(nullptr);
  ASSERT_TRUE(text.ok());
  constexpr float kFrame = 12;  // the strip picture's border, at the strip's height
  // The boosters a new player holds some of; the single ball's button opens the shop.
  const char* const boosters[] = {"Bomb/AroundDestory_btn", "Rocket/SameRowColDestory_btn", "Swap/Swap_btn"};
  for (const char* b : boosters) {
    SCOPED_TRACE(b);
    Show(1, "En", 31, {std::string("GameUI/PropsButton/Props/") + b});
    GameObject* tips = Find("GameUI/PropsButton/Tips");
    ASSERT_TRUE(tips && tips->activeInHierarchy());
    const engine::Rect strip = tips->GetComponent<engine::RectTransform>()->CanvasRect();
    engine::Text* line = tips->FindChild("ContentText")->GetComponent<engine::Text>();
    ASSERT_FALSE(line->text.empty());
    const engine::Rect box = line->rectTransform()->CanvasRect();
    EXPECT_GE(box.y, strip.y + kFrame);
    EXPECT_LE(box.y + box.h, strip.y + strip.h - kFrame);
    engine::DrawCommand c;
    c.kind = engine::DrawCommand::Kind::Text;
    c.text = line->text;
    c.fontSize = line->fontSize;
    c.rect = box;
    c.outline = line->outline;
    c.outlineWidth = line->outlineWidth;
    c.wrap = line->wrap;
    EXPECT_LE(Ink(text.Rasterise(c)).h, box.h) << line->text;
  }
}

// The heart shop's title reads in the player's language and, however long, keeps clear of
// the close button at the card's corner.
TEST_F(LabelFitTest, HeartShopTitleIsTranslatedAndClearOfTheClose) {
  engine::TextRenderer text(nullptr);
  ASSERT_TRUE(text.ok());
  for (int l = 0; l < LanguageTypes::Count; ++l) {
    SCOPED_TRACE(LanguageName(l));
    Show(0, LanguageName(l), 5, {"MainUI/Heart"}, {{"HeartCount", "0"}});
    GameObject* all = Find("MainUI/MS_BtnMgr/HeartShop/All");
    ASSERT_TRUE(all && all->activeInHierarchy());
    engine::Text* title = nullptr;
    for (GameObject* c : all->children())
      if (c->name().rfind("ShopTitle", 0) == 0) title = c->GetComponent<engine::Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, LanguageMgr::Instance()->GetValueToKey("Get more hearts"));
    if (l != 0) EXPECT_NE(title->text, "Get more hearts");
    const engine::Rect box = title->rectTransform()->CanvasRect();
    const engine::Rect close = all->FindChild("Close")->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_TRUE(box.x + box.w <= close.x || box.y >= close.y + close.h) << "the title's box reaches under the close";
  }
  engine::TextLanguage::Set("");
}

// The screens of both scenes with the panels the player opens from them.
TEST_F(LabelFitTest, EveryScreensLabelsInEveryLanguage) {
  engine::TextRenderer text(nullptr);
  ASSERT_TRUE(text.ok());
  struct Screen {
    const char* name;
    int scene, level;
    std::vector<std::string> taps;
    std::vector<std::pair<std::string, std::string>> prefs = {};
  };
  const std::vector<Screen> screens = {
      {"home", 0, 5, {}},
      {"shop", 0, 5, {"MainUI/BottomBar/Shop"}},
      {"skins", 0, 5, {"MainUI/BottomBar/Skins"}},
      {"chest", 0, 5, {"MainUI/Pages/AllPage/HomePage/Chest"}},
      {"settings", 0, 5, {"MainUI/Pages/AllPage/HomePage/Settings"}},
      {"heart shop", 0, 5, {"MainUI/Heart"}, {{"HeartCount", "0"}}},
      {"game", 1, 31, {}},
      {"pause", 1, 31, {"GameUI/Pause"}},
      {"game settings", 1, 31, {"GameUI/Settings"}},
      {"bomb introduction", 1, 8, {}},
      {"rocket introduction", 1, 15, {}},
      {"swap introduction", 1, 25, {}},
      {"booster tips", 1, 31, {"GameUI/PropsButton/Props/Bomb/AroundDestory_btn"}},
  };
  int labels = 0;
  for (int l = 0; l < LanguageTypes::Count; ++l)
    for (const Screen& s : screens) {
      Show(s.scene, LanguageName(l), s.level, s.taps, s.prefs);
      engine::DrawList list;
      engine::BuildDrawList(list);
      for (const engine::DrawCommand& c : list.commands) labels += c.kind == engine::DrawCommand::Kind::Text;
      for (const std::string& spill : Spills(text)) ADD_FAILURE() << LanguageName(l) << " " << s.name << ": " << spill;
    }
  EXPECT_GT(labels, LanguageTypes::Count * 13 * 5) << "the screens drew their labels";
  engine::TextLanguage::Set("");
}

}  // namespace
}  // namespace paneltest
