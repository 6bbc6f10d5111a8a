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
}  // namespace

void RenderHooks::RequestPreparation() {
  preparationAsked = true;
  PreparationTakes().reset();
}
void RenderHooks::RequestPreparation(std::vector<Ref<GameObject>> only) {
  preparationAsked = true;
  PreparationTakes() = std::move(only);
}
bool RenderHooks::TakePreparationRequest() { return std::exchange(preparationAsked, false); }
const std::optional<std::vector<Ref<GameObject>>>& RenderHooks::preparationTakes() { return PreparationTakes(); }

void BuildPreparationList(DrawList& out) {
  out.Clear();
  out.width = Screen::width();
  out.height = Screen::height();
  auto& hidden = RenderHooks::emitHiddenUI();
  if (!hidden) return;
  const auto& named = PreparationTakes();
  if (!named) return hidden(out, nullptr);
  // A named object gone with its scene prepares nothing; an empty list, nothing at all.
  std::vector<const GameObject*> only;
  for (const Ref<GameObject>& g : *named)
    if (g) only.push_back(g.get());
  if (!only.empty()) hidden(out, &only);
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
