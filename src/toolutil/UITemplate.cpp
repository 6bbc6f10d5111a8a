/*
 * Plays the grow and shrink of a pop-up panel. OnEnable and Close share one tween handle, and each
 * kills the running animation before starting its own. With a content root, the panel is hidden
 * only when the shrink completes.
 */
#include "toolutil/UITemplate.h"

#include "platform/TweenShortcuts.h"
#include "toolutil/MusicUtil.h"

void UITemplate::OnEnable() {
  if (!_all) return;
  _anim.Kill();
  _all->transform().SetLocalScale({kClosedScale, kClosedScale, kClosedScale});
  _anim = engine::DOScale(_all->transform(), 1.f, kAnimSeconds).SetEase(engine::Ease::InOutBack);
}

void UITemplate::Start() {
  if (engine::Button* b = _colseBtn.get()) b->onClick.AddListener([this] { Close(); });
}

void UITemplate::Close() {
  MusicUtil::Instance()->PlayEffectMusic("DL_Btn");
  if (!_all) {
    gameObject()->SetActive(false);
    return;
  }
  _anim.Kill();
  // Captured as a handle, since the panel may be destroyed before the shrink ends.
  engine::Ref<engine::GameObject> self = gameObject();
  _anim = engine::DOScale(_all->transform(), kClosedScale, kAnimSeconds)
              .SetEase(engine::Ease::InOutBack)
              .OnComplete([self] {
                if (engine::GameObject* g = self.get()) g->SetActive(false);
              });
}
