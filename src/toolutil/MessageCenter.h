#pragma once
// A process-wide, synchronous bus of named messages. Main thread only.
#include <any>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

// The payload of one message. Value stays empty (not an empty array) when built from no
// elements, so a handler can tell "nothing sent" with a single check.
struct MessageEntity {
  std::string Key;
  std::optional<std::vector<std::any>> Value;

  MessageEntity() = default;
  MessageEntity(std::string key, std::vector<std::any> value) : Key(std::move(key)) {
    if (!value.empty()) Value = std::move(value);
  }
};

// A handler: a target plus an operation, equal to another handler when both match, so the
// handler that was added can be removed again by building it the same way.
class DelMessageDelivery {
 public:
  using Operation = std::function<void(const MessageEntity*)>;

  DelMessageDelivery() = default;

  // A member function of `target`, taking `const MessageEntity*` (null when nothing is sent).
  // Remove it before `target` is destroyed: the bus holds a plain pointer.
  template <class C, class M>
  static DelMessageDelivery Bind(C* target, M method) {
    static_assert(std::is_member_function_pointer_v<M>, "Bind takes a member function");
    static_assert(std::is_invocable_v<M, C*, const MessageEntity*>,
                  "handler must accept const MessageEntity*");
    DelMessageDelivery d;
    d.impl_ = std::make_shared<const Member<C, M>>(target, method);
    return d;
  }
  // A free function; its address is its identity.
  static DelMessageDelivery Bind(void (*function)(const MessageEntity*));
  // Any callable (a lambda); equal to another made with the same id and target.
  static DelMessageDelivery Make(std::string id, Operation operation,
                                 const void* target = nullptr);

  void operator()(const MessageEntity* entity) const {
    if (impl_) impl_->Invoke(entity);
  }
  explicit operator bool() const { return impl_ != nullptr; }
  friend bool operator==(const DelMessageDelivery& a, const DelMessageDelivery& b) {
    if (!a.impl_ || !b.impl_) return !a.impl_ && !b.impl_;
    // Through references: typeid on a dereferenced pointer reads to clang as a side effect.
    const Impl& x = *a.impl_;
    const Impl& y = *b.impl_;
    return typeid(x) == typeid(y) && x.Same(y);
  }

 private:
  struct Impl {
    virtual ~Impl() = default;
    virtual void Invoke(const MessageEntity* e) const = 0;
    // Only called with an Impl of the same dynamic type.
    virtual bool Same(const Impl& other) const = 0;
  };
  template <class C, class M>
  struct Member final : Impl {
    Member(C* t, M m) : target(t), method(m) {}
    void Invoke(const MessageEntity* e) const override { std::invoke(method, target, e); }
    bool Same(const Impl& other) const override {
      const auto& o = static_cast<const Member&>(other);
      return o.target == target && o.method == method;
    }
    C* target;
    M method;
  };
  struct Function;
  struct Identified;

  std::shared_ptr<const Impl> impl_;
};

class MessageCenter {
 public:
  // Adding the same handler twice makes it run twice. An empty handler only creates the entry.
  static void AddMsgListener(const std::string& messageType, const DelMessageDelivery& handler);
  // Removes the last registered handler equal to `handler`; the name's entry stays.
  static void RemoveMsgListener(const std::string& messageType, const DelMessageDelivery& handler);
  static void ClearMsgListener();
  // Runs the handlers in registration order before returning. The list is copied first, so a
  // handler may add or remove handlers (even itself) while it runs: the change applies to the
  // next dispatch. An empty name does nothing. Exceptions from a handler reach the sender.
  static void DispatchMessage(const std::string& messageType, const MessageEntity* msgEntity = nullptr);
  static void DispatchMessage(const std::string& messageType, const MessageEntity& msgEntity);

  static bool HasMessage(const std::string& messageType);
  static std::size_t ListenerCount(const std::string& messageType);

 private:
  // A function-local map, so other files' start-up code can register before main().
  static std::map<std::string, std::vector<DelMessageDelivery>>& _dicMessage();
};
