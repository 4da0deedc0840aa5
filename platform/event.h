#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// One receiver's place in an event's list, ended when this object is
// destroyed or reset: a receiver keeps it as a member so that it cannot be
// called after it is gone. Move-only; outliving the event is harmless.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  ~Subscription() { reset(); }
  Subscription(Subscription&& other) noexcept : m_end(std::exchange(other.m_end, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      m_end = std::exchange(other.m_end, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // Ends the subscription now; later calls do nothing.
  void reset() {
    if (auto end = std::exchange(m_end, nullptr)) end();
  }
  bool active() const { return static_cast<bool>(m_end); }

 private:
  template <typename...>
  friend class Event;
  explicit Subscription(std::function<void()> end) : m_end(std::move(end)) {}

  std::function<void()> m_end;
};

// A list of callbacks that an object raises, in place of a class event.
// Arguments are passed as declared, so a `bool&` lets a receiver set a
// `handled` flag. Callbacks may subscribe or unsubscribe (themselves or
// others) while the event is being raised: a removed callback is not called
// again, one added during a raise is first called at the next raise.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Event() = default;
  // Subscriptions refer to this event's own list: an event is never copied.
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Subscription subscribe(Handler handler) {
    const Token token = subscribeToken(std::move(handler));
    return Subscription([list = std::weak_ptr<SlotList>(m_list), token] {
      if (const auto alive = list.lock()) remove(*alive, token);
    });
  }

  // The manual form, for a receiver that outlives the event or ends its
  // subscription by hand with unsubscribe().
  Token subscribeToken(Handler handler) {
    const Token token = ++m_list->lastToken;
    m_list->entries.push_back(std::make_shared<Slot>(Slot{token, std::move(handler), true}));
    return token;
  }

  void unsubscribe(Token token) { remove(*m_list, token); }

  void raise(Args... args) const {
    // Work on a snapshot so that changes to the list during the raise are safe.
    const auto snapshot = m_list->entries;
    for (const auto& slot : snapshot) {
      if (slot->alive) slot->handler(args...);
    }
  }

  std::size_t size() const { return m_list->entries.size(); }
  bool empty() const { return m_list->entries.empty(); }

 private:
  struct Slot {
    Token token;
    Handler handler;
    bool alive;
  };
  struct SlotList {
    std::vector<std::shared_ptr<Slot>> entries;
    Token lastToken = 0;
  };

  static void remove(SlotList& list, Token token) {
    for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
      if ((*it)->token == token) {
        (*it)->alive = false;
        list.entries.erase(it);
        return;
      }
    }
  }

  std::shared_ptr<SlotList> m_list = std::make_shared<SlotList>();
};

}  // namespace platform
