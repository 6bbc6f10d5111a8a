#pragma once
// Device vibration and haptic pulses. Both go to the audio backend, which owns the device's
// output side (SDL rumble on the desktop, the recorder headless).
#include "platform/AudioBackend.h"

namespace engine {

struct Handheld {
  // The platform's default vibration.
  static void Vibrate() { AudioBackend::Get().Haptic(HapticKind::Vibrate); }
};

struct Haptics {
  // One pulse of the given kind (a light impact, a success pattern, ...).
  static void Play(HapticKind kind) { AudioBackend::Get().Haptic(kind); }
};

}  // namespace engine
