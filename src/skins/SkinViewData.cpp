/*
 * Loads each skin's state from PlayerPrefs and writes changes back, telling the shop through a
 * handler. A missing key means not owned, 1 owned and 2 selected.
 */
#include "skins/SkinViewData.h"

#include <cassert>

#include "platform/PlayerPrefs.h"
#include "skins/SkinView.h"

using engine::PlayerPrefs;

void SkinViewData::Init(SkinView& skinView, const UpdateSkinView& handler) {
  const auto& pages = skinView.GetSkinPageList();
  if (pages.empty()) return;
  const std::string& first = pages.front()->name();
  // On a first run the first page's skin is given away as selected, so the loop below finds one to
  // show.
  if (!PlayerPrefs::HasKey(first)) {
    PlayerPrefs::SetInt(first, 2);
    _PreSelectName = first;
  }
  for (engine::GameObject* page : pages) {
    const std::string& name = page->name();
    PageState state;
    if (!PlayerPrefs::HasKey(name)) {
      state.Buy = true;
    } else {
      int stored = PlayerPrefs::GetInt(name);
      if (stored == 1) {
        state.Comfirm = true;
      } else if (stored == 2) {
        state.Select = true;
        // If several skins hold 2, the last page wins.
        _PreSelectName = name;
      }
    }
    SkinPageDict[name] = state;
    if (handler) handler(name, state);
  }
}

void SkinViewData::SetSkinData(const std::string& Name, int type, const UpdateSkinView& handler) {
  assert(type >= 0 && type <= 2);
  PageState& state = SkinPageDict[Name];
  // Clearing first keeps at most one flag set. The previously selected skin is not touched here;
  // the caller demotes it with a second call.
  ResetSkinPageState(state);
  if (type == 2) state.Select = true;
  else if (type == 1) state.Comfirm = true;
  else state.Buy = true;
  PlayerPrefs::SetInt(Name, type);
  if (handler) handler(Name, state);
}

void SkinViewData::ResetSkinPageState(PageState& pageState) { pageState = PageState{}; }
