#pragma once
namespace Orvane::ad::SDK {

// Creates the receiver object of the native plug-in's messages.
class OrvaneNativeSdk {
 public:
  void init();
};

}  // namespace Orvane::ad::SDK
