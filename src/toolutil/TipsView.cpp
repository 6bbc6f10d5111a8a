/*
 * Shows toasts by copying a scene template, and turns the loading icon. Both sets of parts are
 * found by child name and cached, and each call that needs them repeats the lookup, so it works
 * before Start has run too. A toast needs no further calls once made: tweens bring it in, and two
 * nested waits on WaitToDoSomething fade it out and destroy it. The icon turns in Update for as
 * long as the flag set by OpenLoadUI stays on.
 */
#include "toolutil/TipsView.h"

#include <cassert>

#include "platform/Inspect.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/TweenShortcuts.h"
#include "platform/ui/RectTransform.h"
#include "toolutil/LanguageMgr.h"
#include "toolutil/WaitToDoSomething.h"

using namespace engine;

void TipsView::Start() { FindParts(); }

void TipsView::FindParts() {
  if (!_tipsUI) {
    if (GameObject* t = gameObject()->FindChild("TipsUI")) {
      _tipsUI = t->GetComponent<Image>();
      _tipsText = t->GetComponentInChildren<Text>(true);
    }
  }
  FindLoadUI();
}

void TipsView::FindLoadUI() {
  // A handle reads as empty once its object is destroyed, so the search runs again then.
  if (_loadUI) return;
  if (GameObject* l = gameObject()->FindChild("LoadUI")) {
    _loadUI = l;
    _loading = l->FindChild("loading");
  }
}

void TipsView::OpenTipsView(const std::string& tips) {
  CreateTipsUI(LanguageMgr::Instance()->GetValueToKey(tips));
}

void TipsView::CreateTipsUI(const std::string& tips) {
  FindParts();
  Image* templ = _tipsUI.get();
  if (!templ || !_tipsText) {
    if (!_warnedNoTemplate) Log::Warning("TipsView: no \"TipsUI\" template with a text; toasts are not shown");
    _warnedNoTemplate = true;
    return;
  }
  // Recorded only past the template check, so the record holds no toast that could not be made.
  Inspect::RecordToast(tips);

  GameObject* clone = GameObject::Instantiate(templ->gameObject(), gameObject());
  Image* image = clone->GetComponent<Image>();
  Text* text = clone->GetComponentInChildren<Text>(true);
  assert(image && text);  // the template's own parts, copied
  clone->SetActive(true);
  RectTransform* rt = clone->GetComponent<RectTransform>();
  rt->anchoredPosition = {_startPos.x, _startPos.y};
  text->text = tips;

  // The image stops at half opacity while the text becomes solid, both after 1 s. The fade-out
  // starts at 1.5 s and takes 0.5 s, so it ends at 2 s together with the rise.
  DOFade(*image, 0.5f, 1.f);
  DOFade(*text, 1.f, 1.f);
  DOAnchorPos(*rt, {_endPos.x, _endPos.y}, 2.f).SetEase(Ease::OutQuad);

  Ref<GameObject> ref = clone;
  Ref<Image> imgRef = image;
  Ref<Text> textRef = text;
  WaitToDoSomething::Instance()->WaitForTimeToDo(1.5f, [ref, imgRef, textRef] {
    // The toast's scene may be gone by now.
    if (!ref) return;
    DOFade(*imgRef, 0.f, 0.5f);
    DOFade(*textRef, 0.f, 0.5f);
    WaitToDoSomething::Instance()->WaitForTimeToDo(0.5f, [ref, imgRef, textRef] {
      if (!ref) return;
      // The fade-out lasts as long as this wait and may have a step left, so it is ended before
      // its graphic goes.
      Tweens().Kill(imgRef.get());
      Tweens().Kill(textRef.get());
      GameObject::Destroy(ref.get());
    });
  });
}

void TipsView::OpenLoadUI() {
  _loadingAnim = true;
  FindLoadUI();
  if (GameObject* l = _loadUI.get()) {
    l->SetActive(true);
    l->transform().SetAsLastSibling();  // above any toast
  }
}

void TipsView::CloseLoadUI() {
  _loadingAnim = false;
  FindLoadUI();
  if (GameObject* l = _loadUI.get()) l->SetActive(false);
}

bool TipsView::loadingShown() const {
  const GameObject* l = _loadUI.get();
  return l && l->activeSelf();
}

void TipsView::Update() {
  if (!_loadingAnim) return;
  // The angle is kept between showings, so the icon carries on from where it stopped; half a
  // second adds 50 degrees.
  _loadingZ += kSpinDegreesPerSecond * Time::deltaTime();
  if (GameObject* icon = _loading.get()) icon->transform().SetLocalEulerAngles({0, 0, _loadingZ});
}
