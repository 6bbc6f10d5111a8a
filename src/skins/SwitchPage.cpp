/*
 * Moves the main scene between three pages by sliding the strip that holds them. Start places the
 * pages, wires the buttons and publishes the instance through a file-level pointer, which the
 * registered panel probes read. A click then goes to OnClickBtn, which starts the icon, highlight
 * and strip tweens and records the new index at once, so CurrentIndex names the destination while
 * the slide is still running.
 */
#include "skins/SwitchPage.h"

#include <cassert>

#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/TweenShortcuts.h"
#include "platform/World.h"
#include "toolutil/MusicUtil.h"

using engine::GameObject;
using engine::RectTransform;

namespace {
SwitchPage* current = nullptr;

RectTransform* RectOf(GameObject* g) { return g ? g->GetComponent<RectTransform>() : nullptr; }

// A page counts as shown while the strip is on it or sliding to it; the other two stay active
// (their set-up runs at scene start) but off screen.
bool RegisterPage(const char* name, int index) {
  // With no live SwitchPage the probe answers nullopt instead of false, which keeps "no such bar
  // here" apart from "page not shown".
  return engine::Inspect::RegisterPanel(name, [index]() -> std::optional<bool> {
    if (!current) return std::nullopt;
    return current->CurrentIndex() == index;
  });
}
// These constants exist for their initialisers, which register the panels during static
// initialisation; the lambda looks at current only when it is asked.
[[maybe_unused]] const bool homeRegistered = RegisterPage("HomePage", SwitchPage::HomeIndex);
[[maybe_unused]] const bool skinRegistered = RegisterPage("SkinPage", SwitchPage::SkinIndex);
[[maybe_unused]] const bool shopRegistered = RegisterPage("ShopPage", SwitchPage::ShopIndex);
}  // namespace

SwitchPage* SwitchPage::Current() { return current; }

float SwitchPage::PageWidth() const {
  RectTransform* r = RectOf(BGCanvas.get());
  return r ? r->rectSize().x : 1080.f;
}

// The highlight's x that puts it under the icon, whatever rectangles lie between the two.
float SwitchPage::XUnder(RectTransform* highlight, GameObject* icon) {
  RectTransform* parent = highlight->parentRect();
  RectTransform* r = RectOf(icon);
  if (!parent || !r) return highlight->anchoredPosition.x;
  // Subtracts the parent's centre from the icon's. An icon at x 700 and 100 wide has its centre at
  // 750; under a parent from 0 to 1080, centre 540, the result is 210. That suits a highlight
  // anchored and pivoted at its parent's centre.
  engine::Rect a = r->CanvasRect(), p = parent->CanvasRect();
  return (a.x + a.w * 0.5f) - (p.x + p.w * 0.5f);
}

void SwitchPage::Highlight(GameObject* icon, bool on) {
  if (!icon) return;
  if (GameObject* bg = icon->FindChild("BG")) bg->SetActive(on);
}

void SwitchPage::Start() {
  current = this;
  // The listeners hold a Ref instead of a bare this, so a click arriving after the component is
  // gone finds it empty and does nothing.
  engine::Ref<SwitchPage> self(this);
  auto bind = [self](engine::Button* b, engine::Ref<GameObject> icon, int index) {
    if (b) b->onClick.AddListener([self, icon, index] {
      if (self) self->OnClickBtn(icon.get(), index);
    });
  };
  bind(HomeBtn.get(), HomeIcon, HomeIndex);
  bind(SkinBtn.get(), SkinIcon, SkinIndex);
  for (auto& b : ShopBtns) bind(b.get(), ShopIcon, ShopIndex);
  PreTransform = HomeIcon;
  Highlight(SkinIcon.get(), false);
  Highlight(ShopIcon.get(), false);
  Highlight(HomeIcon.get(), true);
  if (auto* r = RectOf(HomeIcon.get())) r->anchoredPosition.y = IconRise;
  if (auto* m = RectOf(MoveImage.get())) m->anchoredPosition.x = XUnder(m, HomeIcon.get());
  float w = PageWidth();
  if (auto* r = RectOf(ShopPage.get())) r->anchoredPosition = {-w, 0};
  if (auto* r = RectOf(SkinPage.get())) r->anchoredPosition = {w, 0};
  if (auto* r = RectOf(MainPage.get())) r->anchoredPosition = {0, 0};
}

void SwitchPage::OnDestroy() {
  // Another instance may have started and taken over the pointer already, so only the current
  // owner clears it.
  if (current == this) current = nullptr;
}

void SwitchPage::OnClickBtn(GameObject* icon, int index) {
  MusicUtil::Instance()->PlayEffectMusic("tap_button");
  if (!icon || icon == PreTransform.get()) return;
  assert(index == HomeIndex || index == SkinIndex || index == ShopIndex);
  GameObject* old = PreTransform.get();
  if (auto* r = RectOf(old)) {
    // Ends a half-finished rise or fall first, so two tweens never pull the same icon; the new one
    // starts from the height reached.
    engine::Tweens().Kill(r);
    engine::DOAnchorPos(*r, {r->anchoredPosition.x, 0}, IconSeconds);
  }
  if (auto* r = RectOf(icon)) {
    engine::Tweens().Kill(r);
    engine::DOAnchorPos(*r, {r->anchoredPosition.x, IconRise}, IconSeconds);
  }
  Highlight(old, false);
  Highlight(icon, true);
  if (auto* m = RectOf(MoveImage.get()); m && RectOf(icon)) {
    move_.Kill();
    move_ = engine::DOAnchorPos(*m, {XUnder(m, icon), m->anchoredPosition.y}, IconSeconds);
  }
  if (auto* strip = RectOf(AllPage.get())) {
    slide_.Kill();
    // The strip moves opposite to the page's own offset. At width 1080, ShopIndex 1 sends it to
    // 1080, cancelling the shop page's -1080, and SkinIndex -1 sends it to -1080.
    slide_ = engine::DOAnchorPos(*strip, {PageWidth() * float(index), strip->anchoredPosition.y}, SlideSeconds);
  }
  if (PlayBtn) PlayBtn->SetActive(index == HomeIndex);
  PreTransform = icon;
  index_ = index;
}
