#include "platform/ui/Canvas.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/RenderHooks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace engine {

namespace {

// What a component is to the walk, by concrete class: dynamic_cast's answers, worked out the
// first time a class is met. One probe per component tells everything the walk asks of it,
// where asking ComponentCast type by type cost a table lookup per type and component.
enum : uint8_t { kIsCanvas = 1, kIsRect = 2, kIsGroup = 4, kIsMask = 8, kIsGraphic = 16 };
uint8_t UiKindsOf(const Component* c) {
  auto work = [c] {
    return uint8_t((dynamic_cast<const Canvas*>(c) ? kIsCanvas : 0) |
                   (dynamic_cast<const RectTransform*>(c) ? kIsRect : 0) |
                   (dynamic_cast<const CanvasGroup*>(c) ? kIsGroup : 0) |
                   (dynamic_cast<const Mask*>(c) ? kIsMask : 0) |
                   (dynamic_cast<const Graphic*>(c) ? kIsGraphic : 0));
  };
  // Classes the engine has numbered are kept by that number: one load, where a probe keyed
  // by typeid cost a virtual call and a hash per component on every node of every hit test.
  constexpr uint8_t kUnknown = 0x80;
  if (const uint32_t k = c->typeIndex()) {
    static std::vector<uint8_t> byIndex;  // the engine runs on one thread
    if (k >= byIndex.size()) byIndex.resize(k + 1, kUnknown);
    uint8_t& kinds = byIndex[k];
    if (kinds == kUnknown) kinds = work();
    return kinds;
  }
  struct Entry {
    const std::type_info* type = nullptr;
    uint8_t kinds = 0;
  };
  // Far more slots than the game has component classes.
  static std::array<Entry, 512> known;
  const std::type_info* type = &typeid(*c);
  size_t i = (reinterpret_cast<uintptr_t>(type) >> 4) % known.size();
  for (size_t probes = 0; probes < known.size(); ++probes, i = (i + 1) % known.size()) {
    Entry& e = known[i];
    if (e.type == type) return e.kinds;
    if (!e.type) {
      e = {type, work()};
      return e.kinds;
    }
  }
  return work();
}

// One walk serves drawing and hit testing, so what the player sees and what takes a press
// can never disagree.
struct Walker {
  DrawList* out = nullptr;                  // drawing when set
  Vector2 point;                            // hit testing otherwise
  std::vector<Graphic*>* hits = nullptr;
  float scale = 1;
  bool hiddenToo = false;  // walks hidden objects as if shown
  // When set, only the widgets within these objects are drawn; the walk goes down to them
  // through `toward` (their ancestors) for their layout and passes every other branch by.
  const std::vector<const GameObject*>* only = nullptr;
  std::vector<const GameObject*> toward;
  bool inside = true;

  void Only(const std::vector<const GameObject*>& named) {
    only = &named;
    inside = false;
    for (const GameObject* g : named)
      for (const GameObject* up = g ? g->parent() : nullptr; up; up = up->parent()) toward.push_back(up);
  }

  void Walk(const GameObject* g, const ui::Layout& parent, float alpha, bool blocks,
            const Rect* clip) {
    if (!hiddenToo && !g->activeInHierarchy()) return;
    const bool wasInside = inside;
    if (!inside) {
      auto has = [g](const std::vector<const GameObject*>& v) { return std::find(v.begin(), v.end(), g) != v.end(); };
      if (has(*only)) inside = true;
      else if (!has(toward)) return;
    }
    // One pass over the components tells what the node holds, and keeps its graphics in order.
    // Most nodes hold no canvas, group or mask: looking each of those up on its own cost a full
    // scan apiece on every node of every hit test. A kind the node does hold is still looked
    // up with GetComponent, which picks the first one not being destroyed.
    bool hasCanvas = false, hasRect = false, hasGroup = false, hasMask = false;
    std::array<const Graphic*, 8> graphics;
    size_t graphicCount = 0;
    bool manyGraphics = false;
    for (const auto& c : g->components()) {
      const uint8_t kinds = UiKindsOf(c.get());
      hasCanvas = hasCanvas || (kinds & kIsCanvas);
      hasRect = hasRect || (kinds & kIsRect);
      hasGroup = hasGroup || (kinds & kIsGroup);
      hasMask = hasMask || (kinds & kIsMask);
      if (kinds & kIsGraphic) {
        if (graphicCount < graphics.size()) graphics[graphicCount++] = static_cast<const Graphic*>(c.get());
        else manyGraphics = true;
      }
    }
    ui::Layout lay = hasCanvas && g->GetComponent<Canvas>()
                         ? ui::Root()
                         : ui::LayoutIn(parent, g, hasRect ? g->GetComponent<RectTransform>() : nullptr);
    if (auto* cg = hasGroup ? g->GetComponent<CanvasGroup>() : nullptr; cg && cg->enabled()) {
      alpha *= cg->alpha;
      blocks = blocks && cg->blocksRaycasts;
    }
    Rect sr{lay.rect.x * scale, lay.rect.y * scale, lay.rect.w * scale, lay.rect.h * scale};
    auto visit = [&](const Graphic* gr) {
      if (!gr->enabled()) return;
      if (out) {
        if (inside) gr->Emit(*out, sr, lay.rotation, scale * lay.scale.y, alpha);
      } else if (hits && gr->raycastTarget && blocks && sr.Contains(point) &&
                 (!clip || clip->Contains(point))) {
        hits->push_back(const_cast<Graphic*>(gr));
      }
    };
    if (manyGraphics) {
      for (const auto& c : g->components())
        if (auto* gr = ComponentCast<const Graphic>(c.get())) visit(gr);
    } else {
      for (size_t k = 0; k < graphicCount; ++k) visit(graphics[k]);
    }
    bool masks = false;
    Rect inner;
    if (auto* m = hasMask ? g->GetComponent<Mask>() : nullptr; m && m->enabled()) {
      masks = true;
      inner = sr;
      if (clip) {
        float x0 = std::max(sr.x, clip->x), y0 = std::max(sr.y, clip->y);
        float x1 = std::min(sr.x + sr.w, clip->x + clip->w), y1 = std::min(sr.y + sr.h, clip->y + clip->h);
        inner = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
      }
      if (out) out->PushClip(sr);
    }
    for (const GameObject* ch : g->children()) Walk(ch, lay, alpha, blocks, masks ? &inner : clip);
    if (masks && out) out->PopClip();
    inside = wasInside;
  }
};

void EmitCanvases(DrawList& out, bool behind) {
  for (Canvas* c : Canvas::ActiveCanvases()) {
    if (c->behindWorld != behind) continue;
    Walker w;
    w.out = &out;
    w.scale = c->ScaleFactor();
    w.Walk(c->gameObject(), ui::Root(), 1.f, true, nullptr);
  }
}

void EmitHiddenCanvases(DrawList& out, const std::vector<const GameObject*>* only) {
  for (Canvas* c : Canvas::ActiveCanvases()) {
    Walker w;
    w.out = &out;
    w.scale = c->ScaleFactor();
    w.hiddenToo = true;
    if (only) w.Only(*only);
    w.Walk(c->gameObject(), ui::Root(), 1.f, true, nullptr);
  }
}

struct PressState {
  Ref<Button> button;
  Ref<ScrollRect> scroll;
  Ref<GameObject> object;
  Vector2 pressPos, lastPos;
  bool dragging = false;
};
PressState& Press() {
  static PressState p;
  return p;
}
constexpr float kDragThreshold = 24;  // canvas units before a press becomes a drag
}  // namespace

float Canvas::ScaleFactor() const {
  return std::min(Screen::width() / kReferenceWidth, Screen::height() / kReferenceHeight);
}

Vector2 Canvas::ScreenToCanvas(Vector2 s) const { float k = ScaleFactor(); return {s.x / k, s.y / k}; }
Vector2 Canvas::CanvasToScreen(Vector2 c) const { float k = ScaleFactor(); return {c.x * k, c.y * k}; }

void Canvas::OnEnable() {
  EventSystem::Install();
  Registry<Canvas>::Add(this);
}

void Canvas::OnDisable() { Registry<Canvas>::Remove(this); }

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> out;
  for (auto& r : Registry<Canvas>::list())
    if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->behindWorld != b->behindWorld) return a->behindWorld;
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<Graphic*>& results) const {
  Canvas* c = gameObject()->GetComponent<Canvas>();
  if (!c || !c->isActiveAndEnabled()) return;
  std::vector<Graphic*> hits;
  Walker w;
  w.point = screenPoint;
  w.hits = &hits;
  w.scale = c->ScaleFactor();
  w.Walk(gameObject(), ui::Root(), 1.f, true, nullptr);
  results.insert(results.end(), hits.rbegin(), hits.rend());  // last drawn is on top
}

Graphic* EventSystem::RaycastTop(Vector2 screenPoint) {
  auto canvases = Canvas::ActiveCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* c = *it;
    auto* rc = c->gameObject()->GetComponent<GraphicRaycaster>();
    if (!rc) continue;
    std::vector<Graphic*> hits;
    rc->Raycast(screenPoint, hits);
    if (!hits.empty()) return hits.front();
  }
  return nullptr;
}

bool EventSystem::IsPointerOverUI() { return RaycastTop(Input::mousePosition()) != nullptr; }

GameObject* EventSystem::pressedObject() { return Press().object.get(); }

void EventSystem::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RenderHooks::emitUI() = EmitCanvases;
  RenderHooks::emitHiddenUI() = EmitHiddenCanvases;
  World::Get().preUpdateSystems.push_back(&EventSystem::Step);
}

void EventSystem::Step() {
  PressState& p = Press();
  Vector2 pos = Input::mousePosition();
  float scale = std::min(Screen::width() / Canvas::kReferenceWidth,
                         Screen::height() / Canvas::kReferenceHeight);
  if (Input::GetMouseButtonDown(0)) {
    p = {};
    p.pressPos = p.lastPos = pos;
    if (Graphic* top = RaycastTop(pos)) {
      GameObject* g = top->gameObject();
      p.object = g;
      for (GameObject* a = g; a; a = a->parent()) {
        if (!p.button)
          if (auto* b = a->GetComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable)
            p.button = b;
        if (!p.scroll)
          if (auto* s = a->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) p.scroll = s;
      }
      if (p.button) p.button->OnPointerDown();
    }
  }
  if (Input::GetMouseButton(0) && p.object) {
    if (p.scroll) {
      Vector2 fromPress = (pos - p.pressPos) * (1.f / scale);
      if (!p.dragging && fromPress.Length() > kDragThreshold) {
        p.dragging = true;
        if (p.button) {
          p.button->OnPointerUp(false);
          p.button = nullptr;
        }
        p.scroll->BeginDrag();
      }
      if (p.dragging) p.scroll->Drag((pos - p.lastPos) * (1.f / scale));
    }
    p.lastPos = pos;
  }
  if (Input::GetMouseButtonUp(0)) {
    if (Button* b = p.button.get()) {
      bool over = false;
      if (Graphic* top = RaycastTop(pos))
        for (GameObject* a = top->gameObject(); a; a = a->parent())
          if (a == b->gameObject()) over = true;
      b->OnPointerUp(over && b->interactable && b->isActiveAndEnabled());
    }
    if (p.dragging && p.scroll) p.scroll->EndDrag();
    p = {};
  }
}

}  // namespace engine
