/*
 * Gives each Object a slot in one process-wide table, and turns C++ type names into readable ones.
 * Construction takes a slot and copies its generation; destruction empties the slot, raises the
 * generation and queues the index for reuse, which is how Lookup tells an old handle from a new
 * object.
 */
#include "platform/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {
namespace {
using Slot = detail::ObjectSlot;
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero Ref is always empty
  std::vector<uint32_t> free;
  size_t live = 0;
};
Registry& reg() {
  static Registry r;
  return r;
}
}  // namespace

Object::Object() { Register(); }
Object::Object(const Object&) { Register(); }

void Object::Register() {
  Registry& r = reg();
  if (!r.free.empty()) {
    index_ = r.free.back();
    r.free.pop_back();
  } else {
    index_ = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
    // Growing the vector can move its storage, so the view that Lookup reads must be renewed here.
    // Reusing a slot changes neither address nor size.
    detail::objectSlots = {r.slots.data(), r.slots.size()};
  }
  r.slots[index_].object = this;
  generation_ = r.slots[index_].generation;
  ++r.live;
}

Object::~Object() {
  Registry& r = reg();
  Slot& s = r.slots[index_];
  s.object = nullptr;
  ++s.generation;
  r.free.push_back(index_);
  --r.live;
}

size_t Object::LiveCount() { return reg().live; }

std::string DemangledTypeName(const std::type_info& info, bool withNamespace) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                           std::free);
  std::string name = status == 0 && d ? d.get() : info.name();
  // Template arguments are not part of the names we build; drop them.
  if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  if (!withNamespace) {
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
  }
  std::string out;
  // Turns each "::" into one dot: a::b::C becomes a.b.C.
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace engine
