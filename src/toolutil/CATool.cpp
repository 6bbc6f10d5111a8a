/*
 * Builds short-lived UI pieces, scatters them at random around their parent's centre and lets
 * tweens carry them on. Both effects take the target's screen position once at the start, so a
 * target that moves later is not followed. The callbacks outlive the call that made them, so they
 * share their counters through shared pointers and reach the pieces through Refs, which may have
 * become empty. The remaining methods are a fade and forwards to Tool.
 */
#include "toolutil/CATool.h"

#include <cmath>
#include <memory>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TweenShortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/MusicUtil.h"

using namespace engine;

namespace {

// ±ceil(r × half): negative when ceil(2 × r') is 1, i.e. r' in (0, 0.5].
float SpreadOffset(float span) {
  // The first draw gives the size, the second the sign. With a span of 540, a draw of 0.5 gives
  // 270; a second draw of 0.3 rounds 0.6 up to 1 and makes it -270, while 0.7 rounds 1.4 up to 2
  // and leaves it positive.
  const float mag = std::ceil(Random::value() * span);
  return std::ceil(2.f * Random::value()) == 1.f ? -mag : mag;
}

// Where an object shows on screen: a widget's centre, or a world object through the camera.
Vector2 ScreenPointOf(GameObject* g) {
  if (!g) return {0, 0};
  if (auto* rt = g->GetComponent<RectTransform>()) return rt->ScreenCenter();
  if (Camera* cam = Camera::main()) {
    Vector3 s = cam->WorldToScreenPoint(g->transform().position());
    return {s.x, s.y};
  }
  return {0, 0};
}

GameObject* MakePiece(GameObject* parent, const Sprite& sprite, Vector2 size) {
  GameObject* g = GameObject::Create("goldEffect", parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  auto* img = g->AddComponent<Image>();
  img->sprite = sprite;
  // Pieces are decoration and must not catch clicks meant for the widgets beneath them.
  img->raycastTarget = false;
  return g;
}

// A widget's flight, in screen points, to a fixed point.
Tween MoveToScreen(RectTransform& rt, Vector2 to, float d) {
  // The accessors keep a bare pointer to the widget, so the tween is also given a check tied to
  // the widget's object.
  RectTransform* p = &rt;
  return Tweens()
      .To<Vector2>([p] { return p->ScreenCenter(); }, [p](Vector2 v) { p->SetScreenPosition(v); }, to, d)
      .SetTarget(p, engine::detail::AliveWhile(rt.gameObject()));
}

}  // namespace

GameObject* CATool::CreatorGoldEffect(GameObject* parent, const Sprite& tex, std::function<void()> call,
                                      GameObject* target) {
  MusicUtil::Instance()->PlayEffectMusic("reward_gold_show");
  const Vector2 dest = ScreenPointOf(target);

  GameObject* mask = GameObject::Create("mask", parent);
  auto* mrt = mask->AddComponent<RectTransform>();
  mrt->sizeDelta = {5000, 5000};
  mask->AddComponent<Button>()->pressedScale = 1;  // no press transition

  struct Shared {
    int done = 0;
    std::function<void()> call;
    Ref<GameObject> mask;
  };
  auto shared = std::make_shared<Shared>(Shared{0, std::move(call), mask});
  auto finishOne = [shared](Ref<GameObject> coin) {
    // A coin already destroyed elsewhere still counts below; otherwise the total would never be
    // reached and the container would stay.
    if (GameObject* c = coin.get()) GameObject::Destroy(c);
    // Exactly once, at the last coin, however the coins' callbacks interleave.
    if (++shared->done != kGoldCount) return;
    if (shared->call) shared->call();
    if (GameObject* m = shared->mask.get()) GameObject::Destroy(m);
  };

  const float halfW = Canvas::kReferenceWidth * 0.5f, halfH = Canvas::kReferenceHeight * 0.5f;
  for (int i = 0; i < kGoldCount; ++i) {
    GameObject* coin = MakePiece(mask, tex, {100, 100});
    auto* rt = coin->GetComponent<RectTransform>();
    const float x = SpreadOffset(halfW), y = SpreadOffset(halfH);
    Ref<GameObject> ref = coin;
    Sequence seq = Tweens().CreateSequence();
    if (target) {
      // Later coins take longer, so they arrive as a stream. With EffectTime 0.5, coin 0 needs 0.1
      // + 0.1 + 0.1 = 0.3 seconds and coin 49 needs 0.345 + 0.1 + 0.59 = 1.035.
      seq.Append(DOAnchorPos(*rt, {x, y}, EffectTime * (0.2f + 0.01f * i)).SetEase(Ease::OutBack))
          .Append(DOScale(coin->transform(), 1.f, EffectTime * 0.2f))
          .Append(MoveToScreen(*rt, dest, EffectTime * (0.2f + 0.02f * i)).SetEase(Ease::InBack));
    } else {
      // No counter to fly into: the coins burst out and fade where they land.
      auto* img = coin->GetComponent<Image>();
      // Every coin has the same timing here: 0.1 seconds out, then fade and scale together for
      // 0.1, at the default EffectTime.
      seq.Append(DOAnchorPos(*rt, {x, y}, EffectTime * 0.2f))
          .Append(DOFade(*img, 0.f, EffectTime * 0.2f))
          .Join(DOScale(coin->transform(), 1.f, EffectTime * 0.2f));
    }
    seq.OnComplete([finishOne, ref] { finishOne(ref); });
  }
  return mask;
}

void CATool::CreateRibbonEffect(GameObject* parent, const std::vector<Sprite>& tex, std::function<void()> call,
                                GameObject* target) {
  if (tex.empty()) {
    // Nothing to show; the caller's flow still goes on.
    engine::Log::Warning("CATool.CreateRibbonEffect: no sprites");
    if (call) call();
    return;
  }
  const Vector2 dest = ScreenPointOf(target);
  auto arrived = std::make_shared<int>(0);
  auto shared = std::make_shared<std::function<void()>>(std::move(call));
  // About 635 by 640 units, a nearly square spread. The sideways reach exceeds half the 1080
  // width, so some pieces can land beyond the edges.
  const float spanX = Canvas::kReferenceWidth / 1.7f, spanY = Canvas::kReferenceHeight / 3.f;

  for (int k = 0; k < kRibbonCount; ++k) {
    const Sprite& s = tex[static_cast<size_t>(Random::Range(0, static_cast<int>(tex.size())))];
    GameObject* piece = MakePiece(parent, s, {float(s.width), float(s.height)});
    const float scale = Random::Range(0.3f, 0.8f);
    piece->transform().SetLocalScale({scale, scale, scale});
    auto* rt = piece->GetComponent<RectTransform>();
    const float x = SpreadOffset(spanX), y = SpreadOffset(spanY);
    Ref<GameObject> ref = piece;
    if (target) {
      Tweens()
          .CreateSequence()
          .Append(DOAnchorPos(*rt, {x, y}, 0.5f + 0.01f * k).SetEase(Ease::OutBack))
          .Append(DOScale(piece->transform(), 1.f, 0.2f))
          .Append(MoveToScreen(*rt, dest, 0.5f + 0.02f * k).SetEase(Ease::InBack))
          .OnComplete([ref, arrived, shared] {
            if (GameObject* g = ref.get()) GameObject::Destroy(g);
            // Testing for equality makes the call run once, at the 22nd arrival; the other 40
            // pieces fly on and still remove themselves.
            if (++*arrived == kRibbonCallAt && *shared) (*shared)();
          });
    } else {
      // The move is the longest of the three tweens, so destruction hangs on it: the fade ends at
      // 0.5 seconds and the scaling at 1.4 at the latest, against 1.5 here.
      DOAnchorPos(*rt, {x, y}, 1.5f).SetEase(Ease::OutQuint).OnComplete([ref] {
        if (GameObject* g = ref.get()) GameObject::Destroy(g);
      });
      auto* img = piece->GetComponent<Image>();
      img->color.a = 1;
      DOFade(*img, 0.f, 0.5f);
      DOScale(piece->transform(), 0.f, Random::Range(0.3f, 0.7f)).SetDelay(0.7f);
    }
  }
}

Tween CATool::ChangeFade(Image* _image, float fromValue, float toValue, float duration) {
  if (!_image) return {};
  // Set at once, so the image shows the starting alpha before the tween's first step.
  _image->color.a = fromValue;
  return DOFade(*_image, toValue, duration);
}

Vector3 CATool::PointVec2ToVec3(Vector2 vec2, float z) { return Tool::PointVec2ToVec3(vec2, z); }

void CATool::YieldAniFinish(engine::Component* callObj, engine::Animator* ani, int layer,
                            const std::string& aniName, std::function<void()> action) {
  Tool::YieldAniFinish(callObj, ani, layer, aniName, std::move(action));
}
