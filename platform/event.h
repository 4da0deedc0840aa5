#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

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

  Token subscribe(Handler handler) {
    const Token token = ++m_lastToken;
    m_slots.push_back(std::make_shared<Slot>(Slot{token, std::move(handler), true}));
    return token;
  }

  void unsubscribe(Token token) {
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
      if ((*it)->token == token) {
        (*it)->alive = false;
        m_slots.erase(it);
        return;
      }
    }
  }

  void raise(Args... args) const {
    // Work on a snapshot so that changes to the list during the raise are safe.
    const auto snapshot = m_slots;
    for (const auto& slot : snapshot) {
      if (slot->alive) slot->handler(args...);
    }
  }

  std::size_t size() const { return m_slots.size(); }
  bool empty() const { return m_slots.empty(); }

 private:
  struct Slot {
    Token token;
    Handler handler;
    bool alive;
  };
  std::vector<std::shared_ptr<Slot>> m_slots;
  Token m_lastToken = 0;
};

}  // namespace platform
