#pragma once

#include <memory>

namespace platform {

// Marks the life of an object that longer-lived objects hold by pointer
// without owning it (a window's list registered with the store): they keep a
// Watched<T> made from it, which answers null once the object is destroyed.
// A copy of the object is another object with a life of its own. One thread.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) {}
  Lifetime& operator=(const Lifetime&) { return *this; }

  std::weak_ptr<const void> watch() const { return m_alive; }

 private:
  std::shared_ptr<const void> m_alive = std::make_shared<char>(0);
};

// A pointer to an object with a Lifetime that turns null when the object goes.
template <typename T>
class Watched {
 public:
  Watched() = default;
  Watched(T* object, const Lifetime& life) : m_object(object), m_alive(life.watch()) {}

  T* get() const { return m_alive.expired() ? nullptr : m_object; }

 private:
  T* m_object = nullptr;
  std::weak_ptr<const void> m_alive;
};

}  // namespace platform
