#pragma once
// One named pool of copies of one template: hands objects out at a position and takes them
// back hidden, keeping at most maxCount queued and destroying the oldest beyond that.
#include <deque>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Object.h"

class BaseObjectPool {
 public:
  static constexpr int _defaultMaxCount = 30;

  virtual ~BaseObjectPool() = default;

  virtual void Init(const std::string& poolName, engine::GameObject* parent);
  // Null for a negative lifetime or a pool without a template. A positive lifetime makes the
  // object return itself that many seconds after it is shown; 0 keeps the lifetime it had.
  virtual engine::GameObject* Get(engine::Vector3 position, float lifetime);
  // Queues the object hidden. An object already queued is not queued twice (it would be handed
  // out twice), and an empty handle is ignored.
  virtual void Remove(engine::GameObject* obj);
  // Forgets the queue; the queued objects themselves stay.
  virtual void Destroy();

  void pre(engine::GameObject* templ) { _pre = templ; }
  void maxCount(int count) { _maxCount = count < 0 ? 0 : count; }

  const std::string& poolName() const { return _poolName; }
  size_t QueuedCount() const { return _queue.size(); }
  engine::GameObject* parent() const { return _trans.get(); }

 protected:
  std::deque<engine::Ref<engine::GameObject>> _queue;
  engine::Ref<engine::GameObject> _pre;
  engine::Ref<engine::GameObject> _trans;
  int _maxCount = _defaultMaxCount;
  std::string _poolName;
};
