// The page has no window of its own to open: its script owns the canvas and the frame loop
// (web/host/WebMain.cpp). The shared host code still names the windowed loop, so the browser
// build answers it with a clear refusal.
#include "app/common/Frontend.h"

#include "platform/Log.h"

namespace app {
int RunWithVideo(const AppOptions&) {
  engine::Log::Error("the browser build draws through its page; there is no window to open");
  return 2;
}
}  // namespace app
