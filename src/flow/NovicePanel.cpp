/*
 * Shows a two-page tutorial chosen by the stored level number. A fixed table holds the texts, and
 * a row's position in it also decides which pictures belong to the level. Static lookups answer
 * for a given level, the getters apply them to the stored one, and Start and ShowPage put the
 * results on screen. PlayerPrefs is read again on each lookup, so the panel holds no page or level
 * state.
 */
#include "flow/NovicePanel.h"

#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "toolutil/LocalData.h"
#include "toolutil/MusicUtil.h"

namespace {
// One row per tutorial level; page0 and page1 are the texts of the left and right page.
struct Tutorial {
  int level;
  const char* title;
  const char* page0;
  const char* page1;
};
// The texts are fixed English and are not translated; the missing spaces after "Clear." and
// "removed," are as the game has always shown them.
constexpr Tutorial kTutorials[] = {
    {1, "How to play", "Connect 3 balls.", "Balls of the same color will be cleared."},
    {6, "Cross Ball",
     "Select Cross Clear.Connect the balls of the same color to clear them away.",
     "You can preview the scope of the clear. All the balls will be cleared."},
    {10, "Ice", "Connect over Ice to hit it.", "The Ice need to be hit 3 times to get destroyed."},
    {17, "Wall Block", "The wall block will stop the ball from falling.",
     "When there is a space, the ball can pass through it."},
    {22, "Any Ball", "Connect the other colored balls with the any ball.",
     "The any ball will be changed to the same color."},
    {30, "Lightning", "Line up lightning horizontally to remove.",
     "When removed,lightning will clear everything between them."},
};

// The result points into the constant table, so it stays valid; null means the level has no
// tutorial.
const Tutorial* Find(int level) {
  for (const Tutorial& t : kTutorials)
    if (t.level == level) return &t;
  return nullptr;
}
}  // namespace

std::string NovicePanel::TitleFor(int level) {
  const Tutorial* t = Find(level);
  return t ? t->title : "";
}

std::string NovicePanel::GuideTextFor(int level, int page) {
  const Tutorial* t = Find(level);
  if (!t || page < 0 || page > 1) return "";
  return page == 0 ? t->page0 : t->page1;
}

int NovicePanel::FirstPictureFor(int level) {
  // Two pictures per row: level 10 is row 2, so its pictures are 4 and 5. Inserting or reordering
  // rows shifts these indexes, and guideSprites must be changed to match.
  for (size_t k = 0; k < std::size(kTutorials); ++k)
    if (kTutorials[k].level == level) return static_cast<int>(2 * k);
  return -1;
}

// With no level stored this gives 0, which matches no row, so texts and picture come out empty.
int NovicePanel::StoredLevel() const { return engine::PlayerPrefs::GetInt(LocalData::Level, 0); }

std::string NovicePanel::GetTitleText() const { return TitleFor(StoredLevel()); }

std::string NovicePanel::GetGuideText(int i) const { return GuideTextFor(StoredLevel(), i); }

engine::Sprite NovicePanel::GetGuideSprite(int i) const {
  int first = FirstPictureFor(StoredLevel());
  if (first < 0 || i < 0 || i > 1) return {};
  size_t k = static_cast<size_t>(first + i);
  // guideSprites is filled from outside and may be shorter than the table needs; a missing entry
  // gives an empty sprite instead of a read past the end.
  return k < guideSprites.size() ? guideSprites[k] : engine::Sprite{};
}

void NovicePanel::Start() {
  if (LeftBtn) LeftBtn->onClick.AddListener([this] { ShowPage(0); });
  if (RightBtn) RightBtn->onClick.AddListener([this] { ShowPage(1); });
  if (TittleText) TittleText->text = GetTitleText();
  if (ContentText) ContentText->text = GetGuideText(0);
  if (SwitchImage) {
    SwitchImage->sprite = GetGuideSprite(0);
    SwitchImage->SetNativeSize();
    // An image without a picture would draw a plain rectangle.
    SwitchImage->SetEnabled(static_cast<bool>(SwitchImage->sprite));
  }
}

void NovicePanel::SwitchBtnFunc(int index) {
  MusicUtil::Instance()->PlayEffectMusic("tap_button", false);
  ShowPage(index);
}

void NovicePanel::ShowPage(int index) {
  // Only the button leading to the other page stays visible. Any index but 0 counts as the right
  // page here, though the getters return nothing beyond 1.
  bool first = index == 0;
  if (LeftBtn) LeftBtn->gameObject()->SetActive(!first);
  if (RightBtn) RightBtn->gameObject()->SetActive(first);
  if (ContentText) ContentText->text = GetGuideText(index);
  if (SwitchImage) {
    SwitchImage->sprite = GetGuideSprite(index);
    // Sized after the sprite is assigned, since the native size comes from the picture now set.
    SwitchImage->SetNativeSize();
    // Set on every flip, so a page with a picture turns the image back on after one without.
    SwitchImage->SetEnabled(static_cast<bool>(SwitchImage->sprite));
  }
}
