#include "flow/HeartCountDown.h"

#include "flow/MS_Manager.h"
#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Inspect.h"
#include "platform/Time.h"
#include "toolutil/LanguageMgr.h"

namespace {
engine::Text* ChildText(engine::GameObject* g, const char* name) {
  auto* c = g->FindChild(name);
  return c ? c->GetComponent<engine::Text>() : nullptr;
}
}  // namespace

void HeartCountDown::Start() {
  if (!HeartCountText) HeartCountText = ChildText(gameObject(), "HeartCount");
  if (!TimesText) TimesText = ChildText(gameObject(), "TimesText");
  engine::Ref<HeartCountDown> self(this);
  MS_Manager::UpdateHeartUI_del = [self] {
    if (self) self->UpdateHeartUI();
  };
  UpdateHeartUI();
  engine::Inspect::SetSection("hearts", [self] {
    if (!self) return std::string("null");
    return nlohmann::json{{"count", self->HeartCount}, {"text", self->ShownText()}}.dump();
  });
}

void HeartCountDown::OnDestroy() {
  MS_Manager::UpdateHeartUI_del = nullptr;
  engine::Inspect::RemoveSection("hearts");
}

void HeartCountDown::Update() {
  sinceTick_ += engine::Time::unscaledDeltaTime();
  if (sinceTick_ < 1.f) return;
  sinceTick_ = 0;
  UpdateHeartUI();
}

void HeartCountDown::UpdateHeartUI() {
  auto* ms = MS_Manager::instance();
  // ApplyRefill raises the refresh event when it grants; the event lands here again, so guard.
  static thread_local bool inRefresh = false;
  if (inRefresh) return;
  inRefresh = true;
  ms->ApplyRefill();
  inRefresh = false;
  HeartCount = ms->HeartCount();
  shown_ = ms->CountdownText();
  if (HeartCountText) HeartCountText->text = std::to_string(HeartCount);
  // "Full" is a word and goes through the language table; a countdown is digits and is not
  // looked up (a miss would be logged on every tick).
  const std::string display =
      HeartCount >= MS_Manager::MaxHearts ? LanguageMgr::Instance()->GetValueToKey(shown_) : shown_;
  if (TimesText) TimesText->text = display;
  if (TimesText2) TimesText2->text = display;
  // The plus shows while the shop has something to sell: nothing while the hearts are full.
  if (auto* add = gameObject()->FindChild("add")) add->SetActive(HeartCount < MS_Manager::MaxHearts);
}
