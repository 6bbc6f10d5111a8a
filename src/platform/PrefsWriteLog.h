#pragma once
// The store's write log (ORBLINK_WRITE_LOG=FILE): "W <key> <value>" before each write to the
// file and "A" once it is committed; a deletion's value is "-", a reset's key "*". Spelled here
// once for the store that writes it and the crash harness that checks a killed game against it.
#include <string>

#include "platform/PlayerPrefs.h"

namespace engine {

// The key's bytes in hex, so any key is one word.
std::string WriteLogKey(const std::string& key);
// "i<integer>", "f<double, %.17g>" or "s<bytes in hex>".
std::string WriteLogValue(const PlayerPrefs::Entry& value);

}  // namespace engine
