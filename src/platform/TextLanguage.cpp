/*
 * Holds the process-wide tag in a function-local static and moves a counter only when Set receives
 * a different tag.
 */
#include "platform/TextLanguage.h"

namespace engine {

namespace {
std::string& Tag() {
  static std::string tag;
  return tag;
}
uint32_t generation = 0;
}  // namespace

void TextLanguage::Set(const std::string& tag) {
  if (Tag() == tag) return;
  Tag() = tag;
  ++generation;
}

const std::string& TextLanguage::Get() { return Tag(); }

uint32_t TextLanguage::Generation() { return generation; }

}  // namespace engine
