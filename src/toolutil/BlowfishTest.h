#pragma once
// A self-check to drop into a scene: times one encryption and decryption under the test key
// and logs them, then round-trips a text through the process-wide cipher.
#include "platform/Component.h"

class BlowfishTest : public engine::Component {
 public:
  void Start() override;
};
