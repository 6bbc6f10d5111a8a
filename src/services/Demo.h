#pragma once
// The ad test controls: a rewarded video and a paced interstitial on demand, each answer shown
// as a toast. The developer overlay carries them, once for the facade's providers and once for
// the test provider.
#include <string>

#include "platform/Component.h"
#include "platform/ui/Graphic.h"

struct MessageEntity;
namespace Orvane::Ad {
class CAdBase;
}

class Demo : public engine::Component {
 public:
  engine::Text* _text = nullptr;
  // The provider the buttons ask; null: the facade's (CAd.instance.ad) once it has started.
  Orvane::Ad::CAdBase* provider = nullptr;

  void Start() override;
  void OnDestroy() override;
  void OpenTipsView(const std::string& name);
  void ShowRewardAd();
  void ShowAdAnyway();
  void PlayMusic();
  void AmendInitLanguageTool(const MessageEntity* entity);
};
