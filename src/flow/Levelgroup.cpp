#include "flow/Levelgroup.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <nlohmann/json.hpp>

#include "board/EffectPool.h"
#include "flow/LevelNode.h"
#include "flow/LevelPath.h"
#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/PlayerPrefs.h"
#include "platform/TweenShortcuts.h"
#include "platform/ui/Graphic.h"
#include "toolutil/LocalData.h"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::RectTransform;

namespace {
constexpr const char* kStates[] = {"pass", "passing", "nopass"};
// The last row whose path still ends inside the content.
constexpr int kLastRow = int(Levelgroup::ContentHeight / Levelgroup::GridHeight) - 2;

void ShowState(GameObject* node, const char* name, bool on) {
  if (GameObject* s = node ? node->FindChild(std::string("state/") + name) : nullptr) s->SetActive(on);
}
LevelPath* PathOf(GameObject* segment) { return segment ? segment->GetComponent<LevelPath>() : nullptr; }
}  // namespace

engine::Vector2 Levelgroup::NodePosition(int i) {
  // The path winds left and right so that the map reads as a road, one row per level.
  constexpr float kSwing = 250, kStep = 3.14159265f / 4;
  return {kSwing * std::sin(float(i) * kStep), GridHeight * float(i + 1)};
}

float Levelgroup::Range() const { return std::max(0.f, ContentHeight - ShowViewPortH); }
float Levelgroup::MapY() const { return rect ? rect->anchoredPosition.y - Range() : 0.f; }
void Levelgroup::SetMapY(float y) {
  if (rect) rect->anchoredPosition.y = std::clamp(y, -Range(), 0.f) + Range();
}

void Levelgroup::Start() {
  rect = gameObject()->GetComponent<RectTransform>();
  assert(rect && "the map's content is a rectangle");
  rect->anchorMin = rect->anchorMax = {0.5f, 1};
  rect->pivot = {0.5f, 1};
  rect->sizeDelta = {ContentWidth, ContentHeight};
  if (RectTransform* view = rect->parentRect()) ShowViewPortH = view->rectSize().y;
  SceneLevel = std::max(1, PlayerPrefs::GetInt(LocalData::Level, 1));
  CheckGridIndex();
  if (PlayerPrefs::GetInt(LocalData::Level, 0) >= 2) {
    // A little further up the road than the current level, to show what comes next.
    Levelgroup* self = this;
    settleTween_ = engine::Tweens()
                       .To<float>([self] { return self->MapY(); }, [self](float y) { self->SetMapY(y); },
                                  MapY() - 200, 0.8f)
                       .SetDelay(0.3f)
                       .SetTarget(rect, engine::detail::AliveWhile(gameObject()));
  }
  engine::Ref<Levelgroup> ref(this);
  engine::Inspect::SetSection("map", [ref] { return ref ? ref->DumpJson() : std::string("null"); });
}

void Levelgroup::OnDestroy() { engine::Inspect::RemoveSection("map"); }

void Levelgroup::Update() {
  // The scroll view, the settling tween and tests all move the content; follow any of them.
  if (rect && (!placed_ || rect->anchoredPosition.y != lastY_)) LevelGroupMoveY();
  HoldGlowWhileCovered();
}

void Levelgroup::HoldGlowWhileCovered() {
  // Asked of the pop-ups themselves, not by a hit test: this runs every frame, and the map's
  // own drag surface lies under the glow, so a hit there does not tell a pop-up either.
  const bool covered =
      std::any_of(CoveredBy.begin(), CoveredBy.end(), [](const auto& g) { return g && g->activeInHierarchy(); });
  GameObject* fx = Effect.get();
  if (covered) {
    resumeNext_ = false;
    if (!glowHeld_ && fx) engine::Tweens().Pause(&fx->transform());
    glowHeld_ = true;
    return;
  }
  if (!glowHeld_) return;
  // Not in the frame the pop-up goes away in: that frame then shows home just as it lay under
  // the backdrop, which the renderer keeps, and puts it back instead of drawing home anew.
  if (!std::exchange(resumeNext_, true)) return;
  resumeNext_ = false;
  glowHeld_ = false;
  if (fx) engine::Tweens().Play(&fx->transform());
}

void Levelgroup::CheckGridIndex() {
  SetMapY(GridHeight * float(2 - std::max(SceneLevel, 2)));
  LevelGroupMoveY();
}

void Levelgroup::LevelGroupMoveY() {
  if (!rect) return;
  placed_ = true;
  lastY_ = rect->anchoredPosition.y;
  float y = MapY();
  if (y > 0) return;
  int top = std::min(int((ShowViewPortH - y) / GridHeight), kLastRow);
  int low = int(-y / GridHeight);
  if (low > 0) low -= 1;  // one row of margin below
  for (auto it = LevelDict.begin(); it != LevelDict.end();) {
    int i = (it++)->first;  // CollectGrid erases this entry
    if (i < low || i > top) CollectGrid(i);
  }
  oldMinindex = low;
  oldMaxindex = top + 1;
  EffectPool* pool = EffectPool::instance();
  // Bottom up, so that a row's lower neighbour is live before it.
  for (int j = low; j <= top; ++j) {
    if (LevelDict.count(j)) continue;
    GameObject* node = pool->CreateObject(NodeKey, LevelPrefab.get(), {}, gameObject());
    GameObject* segment = pool->CreateObject(LightKey, Light.get(), {}, Lightgroup.get());
    if (!node || !segment) return;  // no templates: nothing to show
    engine::Vector2 at = NodePosition(j);
    node->GetComponent<RectTransform>()->anchoredPosition = at;
    segment->GetComponent<RectTransform>()->anchoredPosition = at;
    if (LevelPath* path = PathOf(segment)) path->Layout(NodePosition(j + 1) - at);
    node->SetName("Level" + std::to_string(j + 1));
    if (GameObject* t = node->FindChild("Text"))
      if (auto* text = t->GetComponent<engine::Text>()) text->text = std::to_string(j + 1);
    if (auto* ln = node->GetComponent<LevelNode>()) ln->Show(j + 1, j + 1 == SceneLevel);
    LevelDict[j] = {node, segment};
    SetLevelState(j, node, segment);
  }
  assert(LevelDict.size() <= size_t(top - low + 1));
}

void Levelgroup::CollectGrid(int i) {
  auto it = LevelDict.find(i);
  if (it == LevelDict.end()) return;
  GameObject* node = it->second.first.get();
  GameObject* segment = it->second.second.get();
  // A path still being drawn ends drawn: its object is about to serve another row.
  if (segment && segment == filling_) fillTween_.Complete();
  LevelDict.erase(it);
  EffectPool* pool = EffectPool::instance();
  pool->CollectObject(node);
  pool->CollectObject(segment);
}

void Levelgroup::SetLevelState(int i, GameObject* levelrect, GameObject* lightrect) {
  for (const char* s : kStates) ShowState(levelrect, s, false);
  LevelPath* path = PathOf(lightrect);
  if (path && path->fill()) path->fill()->SetActive(false);

  if (i + 1 == SceneLevel) {
    ShowState(levelrect, "nopass", true);
    if (IsPlay) {  // rebuilt after scrolling away: the path was drawn on the first visit
      ShowState(levelrect, "passing", true);
      return;
    }
    IsPlay = true;
    auto prev = LevelDict.find(i - 1);
    LevelPath* prevPath = prev == LevelDict.end() ? nullptr : PathOf(prev->second.second.get());
    if (i == 0 || !prevPath) {
      ShowState(levelrect, "passing", true);
      return;
    }
    if (prevPath->fill()) prevPath->fill()->SetActive(true);
    prevPath->SetFill(0);
    filling_ = prevPath->gameObject();
    engine::Ref<Levelgroup> self(this);
    fillTween_ = engine::Tweens()
                     .To<float>([prevPath] { return prevPath->FillAmount(); },
                                [prevPath](float f) { prevPath->SetFill(f); }, 1.f, 0.8f)
                     .SetDelay(0.5f)
                     .SetTarget(prevPath, engine::detail::AliveWhile(prevPath->gameObject()))
                     .OnKill([self, i] {
                       if (!self) return;  // the scene went away
                       self->filling_ = nullptr;
                       // The node may have scrolled away meanwhile; its rebuild shows "passing".
                       auto row = self->LevelDict.find(i);
                       if (row != self->LevelDict.end()) {
                         ShowState(row->second.first.get(), "nopass", false);
                         ShowState(row->second.first.get(), "passing", true);
                       }
                       if (GameObject* fx = self->Effect.get()) {
                         fx->GetComponent<RectTransform>()->anchoredPosition = NodePosition(i);
                         fx->SetActive(true);
                       }
                     });
    return;
  }
  if (i < SceneLevel - 1) {
    ShowState(levelrect, "pass", true);
    if (path && path->fill()) path->fill()->SetActive(true);
    if (path) path->SetFill(1);
    return;
  }
  ShowState(levelrect, "nopass", true);
}

std::string Levelgroup::ShownState(int i) const {
  auto it = LevelDict.find(i);
  if (it == LevelDict.end()) return "";
  GameObject* node = it->second.first.get();
  for (const char* s : {"passing", "pass", "nopass"})
    if (GameObject* g = node ? node->FindChild(std::string("state/") + s) : nullptr; g && g->activeSelf()) return s;
  return "";
}

std::string Levelgroup::DumpJson() const {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& [i, row] : LevelDict) {
    LevelPath* path = PathOf(row.second.get());
    bool drawn = path && path->fill() && path->fill()->activeSelf();
    rows.push_back({{"level", i + 1}, {"state", ShownState(i)}, {"path", drawn ? path->FillAmount() : 0.f}});
  }
  return nlohmann::json{{"y", MapY()}, {"level", SceneLevel}, {"glowHeld", glowHeld_}, {"rows", rows}}.dump();
}
