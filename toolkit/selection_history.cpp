/*
 * Keeps recent selections in a ring whose slots count from 1, so index 0 can mean that nothing is
 * written yet.
 */
#include "toolkit/selection_history.h"

SelectionHistory::SelectionHistory(int slotCount)
    : m_slots(static_cast<size_t>(qMax(slotCount, 1))) {}

void SelectionHistory::push(qint32 id, qint32 pos) {
  // With 3 slots the writes go to 1, 2, 3 and then 1 again; an earlier stepBack does not change
  // where they go.
  m_write = m_write >= size() ? 1 : m_write + 1;
  m_slots.at(static_cast<size_t>(m_write - 1)) = {id, pos};
  m_current = m_write;
}

void SelectionHistory::updatePos(qint32 id, qint32 pos) {
  for (Entry& entry : m_slots) {
    if (entry.id == id) entry.pos = pos;
  }
}

void SelectionHistory::clear() {
  m_slots.assign(m_slots.size(), Entry{});
  m_write = 0;
  m_current = 0;
}

int SelectionHistory::filledCount() const {
  int count = 0;
  while (count < size() && m_slots.at(static_cast<size_t>(count)).id != 0) ++count;
  return count;
}

std::optional<SelectionHistory::Entry> SelectionHistory::stepBack() {
  const int count = filledCount();
  if (count < 2) return std::nullopt;
  // With 3 filled slots, a step back from slot 1 wraps to slot 3.
  if (--m_current < 1) m_current = count;
  return slot(m_current);
}
