#include <algorithm>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Renderer.h"
#include "platform/RenderHooks.h"

namespace engine {

std::function<void(DrawList&, bool)>& RenderHooks::emitUI() {
  static std::function<void(DrawList&, bool)> hook;
  return hook;
}

RenderHooks::HiddenEmitter& RenderHooks::emitHiddenUI() {
  static HiddenEmitter hook;
  return hook;
}

namespace {
bool preparationAsked = false;
std::optional<std::vector<Ref<GameObject>>>& PreparationTakes() {
  static std::optional<std::vector<Ref<GameObject>>> only;
  return only;
}
// What the request taken last prepares: one named object, or every hidden panel (nullopt).
std::optional<Ref<GameObject>>& PreparingNow() {
  static std::optional<Ref<GameObject>> now;
  return now;
}
}  // namespace

void RenderHooks::RequestPreparation() {
  preparationAsked = true;
  PreparationTakes().reset();
}
void RenderHooks::RequestPreparation(std::vector<Ref<GameObject>> only) {
  preparationAsked = false;
  PreparationTakes() = std::move(only);
}
bool RenderHooks::TakePreparationRequest() {
  // A named list is taken one object a request, so one draw at a time: what a preparation
  // holds only while it runs (decoding, scaling, laying out) then peaks at one pop-up's worth,
  // where all of home's pop-ups at once raised the game's peak memory by about 16 MB.
  if (auto& named = PreparationTakes(); named && !named->empty()) {
    PreparingNow() = named->front();
    named->erase(named->begin());
    return true;
  }
  PreparingNow().reset();
  return std::exchange(preparationAsked, false);
}
const std::optional<std::vector<Ref<GameObject>>>& RenderHooks::preparationTakes() { return PreparationTakes(); }

void BuildPreparationList(DrawList& out) {
  out.Clear();
  out.width = Screen::width();
  out.height = Screen::height();
  auto& hidden = RenderHooks::emitHiddenUI();
  if (!hidden) return;
  const auto& now = PreparingNow();
  if (!now) return hidden(out, nullptr);
  // A named object gone with its scene prepares nothing.
  if (!*now) return;
  const std::vector<const GameObject*> only{now->get()};
  hidden(out, &only);
}

bool& RenderHooks::nothingDrawn() {
  static bool never = false;
  return never;
}

namespace {
struct Item {
  const Renderer* r;
  int order;
  uint32_t seq;
  Pose pose;
};

void Collect(const GameObject* g, const Pose& parent, std::vector<Item>& out) {
  if (!g->activeInHierarchy()) return;
  const Transform& t = g->transform();
  Pose pose;
  pose.pos = parent.pos + parent.rot.Rotate(Vector3::Scale(parent.scale, t.localPosition()));
  pose.rot = parent.rot * t.localRotation();
  pose.scale = Vector3::Scale(parent.scale, t.localScale());
  for (const auto& c : g->components()) {
    auto* r = ComponentCast<const Renderer>(c.get());
    if (r && r->enabled()) out.push_back({r, r->sortingOrder, uint32_t(out.size()), pose});
  }
  for (const GameObject* ch : g->children()) Collect(ch, pose, out);
}
}  // namespace

void BuildDrawList(DrawList& out) {
  out.Clear();
  out.width = Screen::width();
  out.height = Screen::height();
  Camera* cam = Camera::main();
  if (cam) out.clearColor = cam->backgroundColor;
  auto& ui = RenderHooks::emitUI();
  if (ui) ui(out, true);
  if (cam) {
    static thread_local std::vector<Item> items;
    items.clear();
    for (const GameObject* root : World::Get().roots()) Collect(root, Pose{}, items);
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.pose.pos.z != b.pose.pos.z) return a.pose.pos.z > b.pose.pos.z;
      return a.seq < b.seq;
    });
    View view = cam->MakeView();
    for (const Item& it : items) it.r->Emit(out, view, it.pose);
  }
  if (ui) ui(out, false);
}

}  // namespace engine
