#pragma once
// Ownership of the skins: the stored value under each skin's name (1 owned, 2 selected, no key
// not owned) turned into each page's display state.
#include <functional>
#include <map>
#include <string>

#include "skins/PageState.h"

class SkinView;

class SkinViewData {
 public:
  using UpdateSkinView = std::function<void(const std::string&, const PageState&)>;

  std::map<std::string, PageState> SkinPageDict;
  std::string _PreSelectName;

  // Reads every skin page's stored state, giving the first skin 2 when its key is absent, and
  // shows each through the handler.
  void Init(SkinView& skinView, const UpdateSkinView& handler);
  // type 0 not owned, 1 owned, 2 selected: stored under Name and shown.
  void SetSkinData(const std::string& Name, int type, const UpdateSkinView& handler);
  static void ResetSkinPageState(PageState& pageState);
};
