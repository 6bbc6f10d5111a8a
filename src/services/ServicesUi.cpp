#include "services/ServicesUi.h"

#include "platform/Inspect.h"
#include "platform/Log.h"
#include "toolutil/LanguageMgr.h"

namespace Orvane {

namespace {
bool loadOpen = false;
}

std::string ServicesUi::Translate(const std::string& key) { return LanguageMgr::Instance()->GetValueToKey(key); }

void ServicesUi::Toast(const std::string& key) {
  std::string text = Translate(key);
  engine::Inspect::RecordToast(text);
  engine::Log::Info("toast: " + text);
}

void ServicesUi::OpenLoadUI() { loadOpen = true; }
void ServicesUi::CloseLoadUI() { loadOpen = false; }
bool ServicesUi::LoadUIOpen() { return loadOpen; }

}  // namespace Orvane
