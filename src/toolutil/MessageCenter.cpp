/*
 * Implements message handlers and the table that maps each message name to its listeners. A
 * handler is a shared pointer to a constant object that knows how to run and compare itself, so
 * copying one is cheap and copies stay equal. Adding, removing and dispatching all work on the one
 * map returned by _dicMessage.
 */
#include "toolutil/MessageCenter.h"

struct DelMessageDelivery::Function final : DelMessageDelivery::Impl {
  explicit Function(void (*f)(const MessageEntity*)) : function(f) {}
  void Invoke(const MessageEntity* e) const override { function(e); }
  bool Same(const Impl& other) const override {
    return static_cast<const Function&>(other).function == function;
  }
  void (*function)(const MessageEntity*);
};

struct DelMessageDelivery::Identified final : DelMessageDelivery::Impl {
  Identified(std::string i, Operation op, const void* t)
      : id(std::move(i)), operation(std::move(op)), target(t) {}
  void Invoke(const MessageEntity* e) const override {
    if (operation) operation(e);
  }
  bool Same(const Impl& other) const override {
    const auto& o = static_cast<const Identified&>(other);
    // Two std::function objects cannot be compared, so the operation is left out: handlers with
    // different lambdas but the same id and target count as equal.
    return o.id == id && o.target == target;
  }
  std::string id;
  Operation operation;
  const void* target;
};

DelMessageDelivery DelMessageDelivery::Bind(void (*function)(const MessageEntity*)) {
  DelMessageDelivery d;
  if (function) d.impl_ = std::make_shared<const Function>(function);
  return d;
}

DelMessageDelivery DelMessageDelivery::Make(std::string id, Operation operation,
                                            const void* target) {
  DelMessageDelivery d;
  d.impl_ = std::make_shared<const Identified>(std::move(id), std::move(operation), target);
  return d;
}

std::map<std::string, std::vector<DelMessageDelivery>>& MessageCenter::_dicMessage() {
  static std::map<std::string, std::vector<DelMessageDelivery>> map;
  return map;
}

void MessageCenter::AddMsgListener(const std::string& messageType,
                                   const DelMessageDelivery& handler) {
  // Creates the entry before the handler is checked, so an empty handler under a new name makes
  // HasMessage true while ListenerCount is 0.
  auto& list = _dicMessage()[messageType];
  if (handler) list.push_back(handler);
}

void MessageCenter::RemoveMsgListener(const std::string& messageType,
                                      const DelMessageDelivery& handler) {
  auto it = _dicMessage().find(messageType);
  if (it == _dicMessage().end()) return;
  auto& list = it->second;
  for (auto r = list.rbegin(); r != list.rend(); ++r) {
    if (*r == handler) {
      // A reverse iterator's base is one past its element. With three handlers and r on the last,
      // r.base() is index 3 and next(r).base() is index 2, the one to erase.
      list.erase(std::next(r).base());
      return;
    }
  }
}

void MessageCenter::ClearMsgListener() { _dicMessage().clear(); }

void MessageCenter::DispatchMessage(const std::string& messageType,
                                    const MessageEntity* msgEntity) {
  if (messageType.empty()) return;
  auto it = _dicMessage().find(messageType);
  if (it == _dicMessage().end() || it->second.empty()) return;
  // A handler removed during this round still runs from the copy, so its target must live until
  // the dispatch returns.
  const std::vector<DelMessageDelivery> snapshot = it->second;
  for (const auto& handler : snapshot) handler(msgEntity);
}

void MessageCenter::DispatchMessage(const std::string& messageType,
                                    const MessageEntity& msgEntity) {
  DispatchMessage(messageType, &msgEntity);
}

bool MessageCenter::HasMessage(const std::string& messageType) {
  return _dicMessage().count(messageType) != 0;
}

std::size_t MessageCenter::ListenerCount(const std::string& messageType) {
  auto it = _dicMessage().find(messageType);
  return it == _dicMessage().end() ? 0 : it->second.size();
}
