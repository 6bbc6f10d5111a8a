#pragma once
// The ad test controls: a rewarded video and a paced interstitial on demand, each answer shown
// as a toast. The developer overlay carries them.
#include <string>

#include "platform/Component.h"
#include "platform/ui/Graphic.h"

class MessageEntity;

class Demo : public engine::Component {
 public:
  engine::Text* _text = nullptr;

  void Start() override;
  void OnDestroy() override;
  void OpenTipsView(const std::string& name);
  void ShowRewardAd();
  void ShowAdAnyway();
  void PlayMusic();
  void AmendInitLanguageTool(const MessageEntity* entity);
};
