#include "services/ServicesUi.h"

#include "toolutil/LanguageMgr.h"
#include "toolutil/TipsView.h"

namespace Orvane {

std::string ServicesUi::Translate(const std::string& key) { return LanguageMgr::Instance()->GetValueToKey(key); }

// TipsView translates what it shows, so a message that is already translated passes unchanged.
void ServicesUi::Toast(const std::string& key) { TipsView::Instance()->OpenTipsView(key); }
void ServicesUi::OpenLoadUI() { TipsView::Instance()->OpenLoadUI(); }
void ServicesUi::CloseLoadUI() { TipsView::Instance()->CloseLoadUI(); }
bool ServicesUi::LoadUIOpen() { return TipsView::Instance()->loadingShown(); }

}  // namespace Orvane
