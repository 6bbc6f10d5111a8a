#pragma once
// Keyed reuse of scene objects. An object is free when its own active flag is off: giving one
// back means hiding it, and the next request under the same key shows it again. Objects leave
// the pool only through Clear. One key always goes with one template; the caller picks both.
// Game code hides pooled objects itself (a cleared ball is just hidden), so each object tells
// the pool when it is hidden and a request takes the longest-hidden one in constant time: a
// scan of every object per request made large boards quadratic.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "toolutil/Singleton.h"

class EffectPool : public SceneSingleton<EffectPool>, public engine::HideListener {
 public:
  static inline const std::string _Line = "_Line";
  static inline const std::string explodeEffect = "explodeEffect";  // no request uses it
  static inline const std::string _blackBG = "_blackBG";

  // Every object ever made under each key, in creation order. Handles, so an object that
  // someone destroyed behind the pool's back reads as empty instead of dangling.
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> cache;

  // A free object of the key at `position` (world), or a new copy of `go`. It ends up a child
  // of `parent`, or of the pool's own object when parent is null, keeping its world position.
  // A reused object keeps whatever look it had when it was hidden. Null when the key has no
  // free object and `go` is null.
  engine::GameObject* CreateObject(const std::string& key, engine::GameObject* go,
                                   engine::Vector3 position, engine::GameObject* parent);
  // The key's free object hidden longest ago (objects hidden together: in creation order);
  // null when none or a new key. It stays free until shown.
  engine::GameObject* FindUsable(const std::string& key);
  void Add(const std::string& key, engine::GameObject* obj);
  void CollectObject(engine::GameObject* obj);
  // Hides the object after `delay` game seconds, even if it was handed out again meanwhile.
  void CollectObject(engine::GameObject* obj, float delay);
  // Hides every object of the key that is active in the hierarchy; one hidden only because a
  // parent is hidden is left alone.
  void CollectAllObject(const std::string& Key);
  // The key's list itself, or null for a key never used.
  std::vector<engine::Ref<engine::GameObject>>* GetAllObject(const std::string& Key);
  // Destroys every object of the key and forgets the key.
  void Clear(const std::string& key);
  void ClearAll();

 void OnDestroy() override;
  void OnHiddenSelf(engine::GameObject* obj, uint32_t cookie) override;

 private:
  // One per object the pool made; the cookie its object hands back is the index.
  struct Slot {
    engine::Ref<engine::GameObject> obj;
    std::deque<uint32_t>* freeList = nullptr;  // its key's; null once the key is cleared
    bool queued = false;  // at most one entry per object, so the lists stay as small as the pool
  };
  // Entries of objects hidden in that order; one shown again since, or destroyed, is dropped
  // when it reaches the front. Each entry is looked at once: constant time per request.
  std::unordered_map<std::string, std::deque<uint32_t>> freeLists_;
  std::vector<Slot> slots_;

  engine::GameObject* FrontFree(const std::string& key, bool take);
  void Enqueue(uint32_t slot);
  void Detach(const engine::Ref<engine::GameObject>& r);
  engine::Routine CollectDelay(engine::Ref<engine::GameObject> obj, float delay);
};
