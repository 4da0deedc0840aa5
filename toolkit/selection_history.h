#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

// The last nodes a window showed as recorded selections, as a ring of a
// fixed number of slots: each slot a record id (0: empty) and a reading
// position in that record's book. A write goes after the newest entry and
// overwrites the oldest once the ring is full; a step back moves from the
// current slot to the one before it, wrapping to the newest filled slot.
class SelectionHistory {
 public:
  struct Entry {
    qint32 id = 0;
    qint32 pos = 0;
  };

  explicit SelectionHistory(int slotCount);

  // Writes (id, pos) after the newest entry; it becomes the current one.
  void push(qint32 id, qint32 pos);
  // Sets the position of every entry of record `id`.
  void updatePos(qint32 id, qint32 pos);
  // Moves the current slot one back and answers its entry; nothing while
  // fewer than two slots from the first on are filled.
  std::optional<Entry> stepBack();
  // Empties every slot.
  void clear();

  int size() const { return static_cast<int>(m_slots.size()); }
  // Slot 1 to size().
  Entry slot(int number) const { return m_slots.at(static_cast<size_t>(number - 1)); }
  // The slot written last and the slot stepped to; 0 before the first write.
  int writeIndex() const { return m_write; }
  int currentIndex() const { return m_current; }

 private:
  // The slots filled from the first on, up to the first empty one.
  int filledCount() const;

  std::vector<Entry> m_slots;
  int m_write = 0;
  int m_current = 0;
};
