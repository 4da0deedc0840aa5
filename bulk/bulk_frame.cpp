#include "bulk/bulk_frame.h"

#include <cstdint>
#include <exception>

#include "platform/window_services/clock.h"
#include "platform/window_services/list_control.h"
#include "platform/window_services/twips.h"

namespace bulk {

using platform::ui::ListControl;

void BulkFrame::showStatus(const QString& text) {
  writeStatus(text);
  pumpNow();
}

// The status line takes every text at once: its receivers read each, and
// it is painted only when messages run, at the command run's turns.
void BulkFrame::writeStatus(const QString& text) {
  if (m_status) m_status(text);
}

bool BulkFrame::holdsCurrentRows(const ListControl& list) const {
  const auto it = m_filledFrom.constFind(&list);
  return it != m_filledFrom.constEnd() && it.value() == m_generation;
}

BulkFrame::BusyScope::BusyScope(BulkFrame& frame) : m_scope(frame.m_run) {
  frame.m_run.clearStop();
  frame.m_lastError.clear();
}

int BulkFrame::runBusy(const std::function<int()>& work) {
  const BusyScope busy(*this);
  return work();
}

void BulkFrame::beginWorkList(bool bySearch) {
  ++m_generation;
  m_filledBySearch = bySearch;
}

void BulkFrame::fillList(ListControl& list, Layout layout) {
  const BusyScope busy(*this);
  try {
    list.clear();
    list.setVisible(false);
    m_filledFrom.insert(&list, m_generation);
    const int rows = workCount();
    for (int row = 1; row <= rows; ++row) {
      addListRow(list, row, layout);
      pumpNow();
      if (stopRequested()) break;
    }
  } catch (const std::exception& e) {
    noteError(QString::fromUtf8(e.what()));
  }
  list.setVisible(true);
}

void BulkFrame::setColumns(ListControl& list,
                           const std::vector<std::pair<QString, double>>& columns) {
  list.clearColumnHeaders();
  for (const auto& [title, twips] : columns) {
    list.addColumnHeader(title, twips < 0 ? -1 : platform::ui::twipsToPixels(twips));
  }
}

namespace {

// A turn after the list changed paints all of its shown rows again: done
// rows leave it at most this often, which still shows the walk going on.
constexpr qint64 kRemoveEveryMs = 200;

// Done rows waiting to leave the list: a run of adjacent positions, taken
// out together in one change.
class DoneRows {
 public:
  explicit DoneRows(ListControl& list) : m_list(list) {}
  // Adds `position`, which lies before every position added so far.
  void add(int position) {
    if (m_count > 0 && position != m_first - 1) flush();
    m_first = position;
    ++m_count;
  }
  // Takes the waiting rows out when some time of the runner's clock has
  // passed since rows last left the list.
  void flushWhenDue() {
    if (!m_flushed || platform::ui::clock().nowMs() - m_lastFlushMs >= kRemoveEveryMs) flush();
  }
  void flush() {
    if (m_count > 0) m_list.removeRange(m_first, m_count);
    m_count = 0;
    m_flushed = true;
    m_lastFlushMs = platform::ui::clock().nowMs();
  }

 private:
  ListControl& m_list;
  int m_first = 0;
  int m_count = 0;
  bool m_flushed = false;
  std::int64_t m_lastFlushMs = 0;
};

}  // namespace

int BulkFrame::walkSelected(ListControl& list, const QString& nothingDone,
                            const std::function<QString(int row)>& nameOf,
                            const std::function<bool(int row)>& op) {
  const BusyScope busy(*this);
  m_notes.clear();
  // A list filled from an earlier work list: its tags name rows that now hold
  // other items, so nothing of it is acted upon.
  const bool current = holdsCurrentRows(list);
  const bool keepsRows = list.tag() == u"11";
  int done = 0;
  DoneRows doneRows(list);
  // Rows leave the list in runs, before messages run: one at a time, each
  // removal would update the widget's selection and layout again, and each
  // turn would paint the whole list again.
  const auto turn = [&] {
    if (!pumpDue()) return;
    doneRows.flushWhenDue();
    pumpNow();
  };
  try {
    for (int position = list.count(); current && position >= 1; --position) {
      platform::ui::ListItem* item = list.item(position);
      if (item != nullptr && item->isSelected()) {
        const int row = rowOfTag(item->tag(), workCount());
        if (row > 0) {
          writeStatus(processingText(nameOf(row)));
          turn();
          if (op(row)) {
            ++done;
            if (!keepsRows) doneRows.add(position);
          }
        }
      }
      turn();
      if (stopRequested()) break;
    }
  } catch (const std::exception& e) {
    noteError(QString::fromUtf8(e.what()));
  }
  doneRows.flush();
  if (list.count() > 0 && done == 0) showStatus(nothingDone);
  return done;
}

QString processingText(const QString& name) {
  // Built in one piece: a walk writes it for every row.
  const QLatin1StringView before("Processing<");
  const QLatin1StringView after("> ...");
  QString text;
  text.reserve(before.size() + name.size() + after.size());
  text += before;
  text += name;
  text += after;
  return text;
}

int rowOfTag(const QString& tag, int workCount) {
  bool ok = false;
  const int row = tag.toInt(&ok);
  return ok && row >= 1 && row <= workCount ? row : 0;
}

}  // namespace bulk
