#pragma once
// The skin shop's widgets: the tab buttons, the tab pages and the skin pages, found by name
// under the shop, and how one skin's state shows on its page.
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Resources.h"
#include "platform/ui/Button.h"
#include "skins/PageState.h"

class SkinView : public engine::Component {
 public:
  // Element 0 for the active tab button, element 1 for an inactive one; set in the scene.
  std::vector<engine::Sprite> BtnSprites;

  engine::GameObject* AllBtns = nullptr;   // "Btns"
  engine::GameObject* AllPages = nullptr;  // "AllPage"
  std::vector<engine::GameObject*> Pagelist;
  std::vector<engine::Button*> Btnlist;
  std::vector<engine::GameObject*> SkinPageList;
  std::map<std::string, engine::GameObject*> SkinPageDict;
  engine::GameObject* _preView = nullptr;
  engine::Button* _topBtn = nullptr;
  bool IsInit = false;

  // Finds the tab buttons and pages; tab 0 shown.
  void Build();
  void ShowPageView(int index);
  void UpdateSkinView(const std::string& _skinName, const PageState& pageState);
  const std::vector<engine::Button*>& GetBtnlist() const { return Btnlist; }
  const std::vector<engine::GameObject*>& GetSkinPageList() const { return SkinPageList; }
  // The tab shown now (0 to 2).
  int ShownTab() const;
};
