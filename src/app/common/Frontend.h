#pragma once
// The frame loop with a picture: a window on the desktop, or the offscreen renderer for
// --screenshot. Kept apart from App.cpp so the headless path never touches SDL video.
#include "app/common/App.h"

namespace app {
int RunWithVideo(const AppOptions& o);
}  // namespace app
