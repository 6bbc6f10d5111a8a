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
#include "platform/Resources.h"
#include "platform/TextLanguage.h"
#include "platform/sdl/TextRenderer.h"
#include "toolutil/LanguageManager.h"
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
  void SetUp() override {
    PanelTest::SetUp();
    shipped_ = engine::Resources::Root();
  }
  std::string shipped_;  // the game's own levels; a lost level is played from the harness's
  // Boots `scene` in `lang` at the reference size, then runs `open` (taps) and a second.
  void Show(int scene, const std::string& lang, int level,
            const std::vector<std::string>& taps, std::vector<std::pair<std::string, std::string>> prefs = {}) {
    engine::World::Get().Reset();
    engine::Screen::SetSize(1080, 1920);
    engine::Resources::SetRoot(shipped_);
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
    if (scene == 1 && !Shown("GameUI/PropsButton/PropsIntroPanel")) {
      ASSERT_TRUE(Settle());
    }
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

// The heart shop's title is the table's, so it reads in the player's language.
TEST_F(LabelFitTest, HeartShopTitleIsTranslated) {
  for (int l = 0; l < LanguageTypes::Count; ++l) {
    SCOPED_TRACE(LanguageName(l));
    Show(0, LanguageName(l), 5, {"MainUI/Heart"}, {{"HeartCount", "0"}});
    GameObject* title = Find("MainUI/MS_BtnMgr/HeartShop/All/ShopTitle-Get more hearts");
    ASSERT_TRUE(title && title->activeInHierarchy());
    const std::string& shown = title->GetComponent<engine::Text>()->text;
    EXPECT_EQ(shown, LanguageMgr::Instance()->GetValueToKey("Get more hearts"));
    if (l != 0) {
      EXPECT_NE(shown, "Get more hearts");
    }
  }
  engine::TextLanguage::Set("");
}

// A card's title keeps clear of the close over the card's corner in every language, however
// long the translation ("Ubos na ang galaw" ran under the lose panel's close).
TEST_F(LabelFitTest, CardTitlesKeepClearOfTheClose) {
  engine::TextRenderer text(nullptr);
  ASSERT_TRUE(text.ok());
  struct Card {
    const char* name;
    const char* path;   // the card
    const char* title;  // its title's object
    const char* close;
  };
  const Card cards[] = {
      {"heart shop", "MainUI/MS_BtnMgr/HeartShop/All", "ShopTitle-Get more hearts", "Close"},
      {"lose panel", "GameUI/LossPanel/continue", "Title-Out of moves", "Exit"},
      {"pause", "GameUI/PausePanel/Panel", "Title-Paused", "Close"},
      {"settings", "GameUI/Setting_Panel/Panel", "Title-Settings", "Close"},
  };
  int checked = 0;
  for (int l = 0; l < LanguageTypes::Count; ++l) {
    const std::string lang = LanguageName(l);
    for (const Card& c : cards) {
      SCOPED_TRACE(lang + " " + c.name);
      if (std::string(c.name) == "heart shop") {
        Show(0, lang, 5, {"MainUI/Heart"}, {{"HeartCount", "0"}});
      } else if (std::string(c.name) == "lose panel") {
        StartLevel(4, 1, 6);
        LanguageManager::Instance()->SetLanguageForRun(static_cast<LanguageType>(l));
        ClearTopRow();
        for (int f = 0; f < 120 && !Shown(c.path); ++f) Frames(1);
      } else {
        Show(1, lang, 31, {std::string(c.name) == "pause" ? "GameUI/Pause" : "GameUI/Settings"});
      }
      GameObject* card = Find(c.path);
      ASSERT_TRUE(card && card->activeInHierarchy());
      GameObject* title = card->FindChild(c.title);
      GameObject* close = card->FindChild(c.close);
      ASSERT_TRUE(title && close);
      auto* label = title->GetComponent<engine::Text>();
      EXPECT_EQ(label->text, LanguageMgr::Instance()->GetValueToKey(title->name().substr(title->name().find('-') + 1)));
      const engine::Rect box = label->rectTransform()->CanvasRect();
      const engine::Rect x = close->GetComponent<engine::RectTransform>()->CanvasRect();
      EXPECT_TRUE(box.x + box.w <= x.x || box.y >= x.y + x.h) << "the title's box reaches under the close";
      for (const std::string& spill : Spills(text))
        if (spill.find(label->text) != std::string::npos) ADD_FAILURE() << spill;
      ++checked;
    }
  }
  EXPECT_EQ(checked, LanguageTypes::Count * 4);
  engine::TextLanguage::Set("");
}

// The piggy's "Free" keeps off the round ends of its pill in every language ("Бесплатно" ran
// over them).
TEST_F(LabelFitTest, PiggyLabelKeepsOffThePillsEnds) {
  engine::TextRenderer text(nullptr);
  ASSERT_TRUE(text.ok());
  for (int l = 0; l < LanguageTypes::Count; ++l) {
    SCOPED_TRACE(LanguageName(l));
    Show(0, LanguageName(l), 5, {});
    GameObject* pill = Find("MainUI/Pages/AllPage/HomePage/Piggy/2/FreeBG");
    ASSERT_TRUE(pill && pill->activeInHierarchy());
    auto* label = pill->FindChild("Label-Free")->GetComponent<engine::Text>();
    const engine::Rect box = label->rectTransform()->CanvasRect();
    const engine::Rect p = pill->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_GE(box.x, p.x + 12);
    EXPECT_LE(box.x + box.w, p.x + p.w - 12);
    for (const std::string& spill : Spills(text))
      if (spill.find(label->text) != std::string::npos) ADD_FAILURE() << spill;
  }
  engine::TextLanguage::Set("");
}

// The selected skin's badge: its word stands between the tick and the badge's round end.
TEST_F(LabelFitTest, SelectedSkinBadgeKeepsItsWordOffTheTick) {
  Show(0, "En", 5, {"MainUI/BottomBar/Skins"});
  int badges = 0;
  for (GameObject* card : Find("MainUI/Pages/AllPage/SkinPage/Body/SkinShop/AllPage/Page1")->children()) {
    GameObject* check = card->FindChild("check");
    if (!check || !check->activeInHierarchy()) continue;
    ++badges;
    const engine::Rect badge = check->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect tick = check->FindChild("icon")->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect word = check->FindChild("Text-Selected")->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_GE(word.x, tick.x + tick.w + 4);
    EXPECT_LE(word.x + word.w, badge.x + badge.w - 12);
  }
  EXPECT_EQ(badges, 1) << "the skin in use";
}

// The moves caption of the level's top bar stays inside the bar's frame.
TEST_F(LabelFitTest, MovesCaptionStaysInsideTheTopBarsFrame) {
  Show(1, "Es", 31, {});
  GameObject* bar = Find("GameUI/TopBar");
  ASSERT_NE(bar, nullptr);
  const engine::Rect frame = bar->GetComponent<engine::RectTransform>()->CanvasRect();
  auto* caption = bar->FindChild("Moves")->FindChild("Caption-Moves")->GetComponent<engine::Text>();
  EXPECT_EQ(caption->text, "Movimientos");
  EXPECT_FALSE(caption->wrap);
  const engine::Rect box = caption->rectTransform()->CanvasRect();
  EXPECT_GE(box.x, frame.x + 20) << "over the bar's frame";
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
