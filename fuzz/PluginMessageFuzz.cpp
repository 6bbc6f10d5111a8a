// The native plug-in's messages: decoded and routed whatever bytes arrive, with no provider
// listening (the plug-in can answer before the game set one up).
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/OrvaneNativeSdkCallbacks.h"
#include "services/SdkUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto props = Orvane::SdkUtils::PropsStringToDict(text);
  for (const auto& [k, v] : props)
    if (k.empty() || k.find('\n') != std::string::npos || v.find('\n') != std::string::npos) __builtin_trap();
  Orvane::ad::SDK::OrvaneNativeSdkCallbacks::Route(text);
  return 0;
}
