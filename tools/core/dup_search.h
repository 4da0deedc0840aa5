#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tools/core/dup_records.h"

namespace store {
class Library;
}  // namespace store

namespace tools {

// What was read from one library.
struct libRecords {
  std::vector<dupRecord> records;
  qint32 recordCount() const { return static_cast<qint32>(records.size()); }
};

// The stores of a search or cache load; entry n - 1 belongs to library
// number n. An entry is null for a library that could not be opened.
using LibBookList = std::vector<std::unique_ptr<store::Library>>;

// Thrown at a progress point once a stop was asked for.
class DupSearchStopped : public std::runtime_error {
 public:
  DupSearchStopped() : std::runtime_error("Stopped.") {}
};

// How the search reports: the status writer (text, panel 1 to 3), which also
// lets pending window events run, and the stop flag it reads at every
// progress point.
struct DupProgress {
  std::function<void(const QString& text, int panel)> setStatusText;
  std::function<bool()> stopRequested;
  // How far the step has come (`done` of `total`), for a progress bar.
  std::function<void(qint64 done, qint64 total)> setProgress;
  // Lets pending window events run while a step waits for its reader.
  std::function<void()> letEventsRun;

  // Writes `text` into `panel` and the step's progress, then throws
  // DupSearchStopped when a stop was asked for meanwhile.
  void point(const QString& text, int panel, qint64 done = 0, qint64 total = 0) const;
};

// Whether the books of a class lie under a class locked on the store, asked
// once per class: a long walk over books of few classes would otherwise ask
// the store's parent chain for every book.
class LockedClasses {
 public:
  explicit LockedClasses(store::Library& store) : m_store(&store) {}
  // False for class 0 (a book no longer there).
  bool operator()(qint32 pid);
  // Whether the store has any class locked at all, asked once: when it has
  // none, no book needs its class looked up.
  bool any();

 private:
  store::Library* m_store;
  QHash<qint32, bool> m_locked;
  std::optional<bool> m_any;
};

// A store opened on `path`: only a file the library recognition accepts,
// never created. Throws platform::Error with the reason.
std::unique_ptr<store::Library> openDupLibrary(const QString& path);

// The search over the libraries `paths`, in list order: a store per path in
// `libBooks`, the rows of each into `libs`. A path is opened only when it is
// a library file, never created; a library whose root has a password is read
// once it is given. Books under a locked class are left out and counted.
// The number of libraries, 0 when one could not be opened ("findSames: "
// and why in panel 2).
qint32 findSames(const QStringList& paths, LibBookList& libBooks, std::vector<libRecords>& libs,
                 const DupProgress& progress);

// The rows of one library's query as records numbered `libIndex`, read on a
// connection of their own, so that they can be read on a worker thread.
// Throws platform::Error.
std::vector<dupRecord> readDupRows(const QString& path, const QString& sql, qint16 libIndex);

// Takes one library's rows (`rows`, as readDupRows gave them) into `records`,
// leaving out the books under a class locked on `store`; the number of rows
// looked at. A failure `rows` raises is reported ("getAllNRInfo: " in
// panel 2) and the library gives no records.
qint32 getAllNRInfo(const std::function<std::vector<dupRecord>()>& rows, store::Library& store,
                    std::vector<dupRecord>& records, const DupProgress& progress, qint32& leftOut);

// The k-way merge of the libraries' records in ascending CRC (signed), equal
// CRCs library by library in list order. The number of records merged.
qint32 rearrangeData(std::vector<libRecords>& libs, std::vector<dupRecord>& merged,
                     const DupProgress& progress);

// The library (1-based) whose next record comes next in the merge, 0 when
// every library is exhausted; `positions` holds each library's next index
// (0-based).
qint32 pickNextLib(const std::vector<libRecords>& libs, const std::vector<qint32>& positions);

// Cuts the merged records into groups of equal CRC and size, each group's
// original the first of its records in merge order; the number of groups.
qint32 transformData(std::vector<dupRecord>& merged, std::vector<dupGroup>& groups,
                     const DupProgress& progress);

// findSames, rearrangeData and transformData in turn: the groups of the
// libraries `paths`, their stores left open in `libBooks`. The number of
// groups; DupSearchStopped passes through.
qint32 searchDupGroups(const QStringList& paths, LibBookList& libBooks,
                       std::vector<dupGroup>& groups, const DupProgress& progress);

// The SQL text of the search's query on one library: the content rows of size
// above zero with the parent and title of their tree rows, in the order of
// CRC and size; the table names as quoted identifiers.
QString dupSearchQuery(const QString& nrTable, const QString& treeTable);

}  // namespace tools
