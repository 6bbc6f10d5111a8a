/*
 * Drives the ad test buttons and keeps one label in the current language. An ad button picks its
 * provider, does nothing if there is none, and otherwise asks it for an ad whose answers pop up as
 * toasts. Start registers the language listener and OnDestroy removes it, so the two must stay
 * paired.
 */
#include "services/Demo.h"

#include "services/CAd.h"
#include "services/ServicesUi.h"
#include "toolutil/LanguageMgr.h"
#include "toolutil/MessageCenter.h"
#include "toolutil/MusicUtil.h"

void Demo::Start() {
  if (_text) _text->text = LanguageMgr::Instance()->GetValueToKey("Score");
  MessageCenter::AddMsgListener("AmendInitLanguageTool", DelMessageDelivery::Bind(this, &Demo::AmendInitLanguageTool));
  MessageCenter::DispatchMessage("AmendInitLanguageTool");
}

void Demo::OnDestroy() {
  // The listener is bound to this object, so leaving it registered would let a later message call
  // into a destroyed one.
  MessageCenter::RemoveMsgListener("AmendInitLanguageTool", DelMessageDelivery::Bind(this, &Demo::AmendInitLanguageTool));
}

void Demo::AmendInitLanguageTool(const MessageEntity*) {
  if (_text) _text->text = LanguageMgr::Instance()->GetValueToKey("Score");
}

void Demo::OpenTipsView(const std::string& name) { Orvane::ServicesUi::Toast(name); }

namespace {
Orvane::Ad::CAdBase* Provider(Orvane::Ad::CAdBase* chosen) {
  if (chosen) return chosen;
  auto& cad = Orvane::Ad::CAd::instance();
  // Null until the facade has started, so callers must check the result.
  return cad.isOK ? cad.ad.get() : nullptr;
}
}  // namespace

void Demo::ShowRewardAd() {
  Orvane::Ad::CAdBase* ad = Provider(provider);
  if (!ad) return;
  ad->ShowRewardAd(
      // The answers may come after this object is gone (a scene load): they need nothing of it.
      "Demo", "Buy", [] { Orvane::ServicesUi::Toast("看完广告回调"); }, [] { Orvane::ServicesUi::Toast("看完广告失败回调"); },
      [] { Orvane::ServicesUi::Toast("没有广告回调"); });
}

void Demo::ShowAdAnyway() {
  Orvane::Ad::CAdBase* ad = Provider(provider);
  if (!ad) return;
  ad->ShowAdAnyway("", "", [] { Orvane::ServicesUi::Toast("插屏关闭回调"); });
}

void Demo::PlayMusic() { MusicUtil::Instance()->PlayEffectMusic(""); }
