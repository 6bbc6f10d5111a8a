#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Renderer.h"
#include "platform/RenderHooks.h"

namespace engine {

std::function<void(DrawList&, bool)>& RenderHooks::emitUI() {
  static std::function<void(DrawList&, bool)> hook;
  return hook;
}

namespace {
struct Item {
  const Renderer* r;
  int order;
  float depth;
  uint32_t seq;
};

void Collect(const GameObject* g, std::vector<Item>& out) {
  if (!g->activeInHierarchy()) return;
  for (const auto& c : g->components()) {
    auto* r = dynamic_cast<const Renderer*>(c.get());
    if (r && r->enabled()) out.push_back({r, r->sortingOrder, r->SortDepth(), uint32_t(out.size())});
  }
  for (const GameObject* ch : g->children()) Collect(ch, out);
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
    for (const GameObject* root : World::Get().roots()) Collect(root, items);
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.depth != b.depth) return a.depth > b.depth;
      return a.seq < b.seq;
    });
    for (const Item& it : items) it.r->Emit(out, *cam);
  }
  if (ui) ui(out, false);
}

}  // namespace engine
