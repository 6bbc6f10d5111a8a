#include "app/common/Frontend.h"

#include "platform/Log.h"

namespace app {
// Replaced by the SDL front end as soon as it lands; until then only headless runs work.
int RunWithVideo(const AppOptions&) {
  engine::Log::Error("this build has no video front end yet; use --headless");
  return 1;
}
}  // namespace app
