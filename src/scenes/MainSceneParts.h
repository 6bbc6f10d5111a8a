#pragma once
// The pieces of the main scene, one builder per panel, all on the 1080x1920 canvas "MainUI":
// the top lines, the three pages with the bottom bar, the level map, the chest and the piggy.
#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"

namespace scenes {

// The bottom bar's height; the pages fill the canvas above it.
constexpr float kBottomBarHeight = 200;
constexpr float kPageHeight = 1920 - kBottomBarHeight;
// The top lines (hearts and coins) lie over the top of every page.
constexpr float kTopLinesHeight = 220;
// The band at the bottom of home that holds the chest, the start button and the piggy.
constexpr float kStartRowHeight = 280;
// How far below the page's top the level map's window ends: under the top lines and far
// enough that, at rest, the node above the three it shows lies wholly outside it.
constexpr float kMapTopInset = kTopLinesHeight + 40;

engine::Text* Outlined(engine::Text* t);

// The coin line ("Money") and the hearts ("Heart", which opens the heart shop); returns the
// coin amount's text.
engine::Text* BuildTopLines(engine::GameObject* ui);
void BuildHeartShop(engine::GameObject* mgr);

// The strip of three pages and the bar below it. Returns the home page.
struct Pages {
  engine::GameObject* home = nullptr;
  engine::GameObject* skins = nullptr;
  engine::GameObject* shop = nullptr;
};
Pages BuildPages(engine::GameObject* ui);
void BuildBottomBar(engine::GameObject* ui, const Pages& pages, engine::GameObject* playBtn);

// The level map, in the home page's band between the top lines and the start row.
void BuildLevelMap(engine::GameObject* home);
// The chest button on the home page and its panel over everything.
engine::GameObject* BuildChest(engine::GameObject* home, engine::GameObject* ui);
// The piggy button on the home page.
void BuildPiggy(engine::GameObject* home);

}  // namespace scenes
