/*
 * Finds books of equal checksum and size across several libraries. The calling thread opens the
 * stores and starts a worker for each library whose password check passes; the workers turn query
 * rows into records, and the calling thread takes them in list order and drops books under locked
 * classes. The sorted lists are then merged by CRC and cut into groups, the records being moved
 * along, so a step uses up its input. Progress points report through callbacks and are where a
 * stop request becomes DupSearchStopped, which the steps let through to the caller.
 */
#include "tools/core/dup_search.h"

#include <QHash>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <optional>

#include "foundation/cls_file_path.h"
#include "foundation/spaces.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/dao/sql_name.h"
#include "platform/error.h"
#include "platform/event.h"
#include "store/library.h"
#include "store/password_prompts.h"

namespace tools {
namespace {

// Progress is reported every so many records of each step.
constexpr qint32 kReadStep = 100;
constexpr qint32 kMergeStep = 200;
constexpr qint32 kGroupStep = 300;

// n × 100 / total as a whole number, as the "#0" format rounds it.
QString percent(qint64 n, qint64 total) {
  // Halves round away from zero: 1 of 200 is 0.5 and shows as 1. The total must not be 0.
  return QString::number(std::llround(double(n) * 100.0 / double(total)));
}

}  // namespace

// Asks the store once per class and keeps the answer, so a lock changed later is not seen by this
// object. Ids of 0 or less count as not locked without asking.
bool LockedClasses::operator()(qint32 pid) {
  const auto known = m_locked.constFind(pid);
  if (known != m_locked.constEnd()) return *known;
  const bool locked = pid > 0 && m_store->isLocked(pid);
  m_locked.insert(pid, locked);
  return locked;
}

bool LockedClasses::any() {
  if (!m_any) {
    QList<qint32> locked;
    // A store that cannot tell is taken as having some.
    m_any = !m_store->classesLockedBelow(1, locked) || !locked.isEmpty();
  }
  return *m_any;
}

std::unique_ptr<store::Library> openDupLibrary(const QString& path) {
  auto store = store::makeLibrary();
  if (!store->isVORNFile(path)) {
    throw platform::Error(path + QStringLiteral(" is not a book library."));
  }
  // openDB also starts the list of passwords accepted on this store.
  if (!store->openDB(path)) throw platform::Error(store->lastError());
  return store;
}

void DupProgress::point(const QString& text, int panel, qint64 done, qint64 total) const {
  if (setProgress && total > 0) setProgress(done, total);
  if (setStatusText) setStatusText(text, panel);
  // Read after the status is written, since that lets window events run and a stop may be asked
  // for in them.
  if (stopRequested && stopRequested()) throw DupSearchStopped();
}

// The left join keeps content rows that have no tree row. The order by CRC is a precondition of
// the merge, which looks at just the next record of each library.
QString dupSearchQuery(const QString& nrTable, const QString& treeTable) {
  // The query on the content table, joined with the tree for the
  // parent and title each record looks up; the id keeps equal rows in the
  // table's order.
  return QStringLiteral(
             "select n.[id] as [id], n.[size] as [size], n.[gs] as [gs],  n.[crc] as [crc], "
             "n.[zed] as [zed], t.[pid] as [pid], t.[bt] as [bt] from ") +
         platform::dao::quoteId(nrTable) + QStringLiteral(" as n left join ") +
         platform::dao::quoteId(treeTable) +
         QStringLiteral(
             " as t on t.[id] = n.[id] where n.[size]>0 order by n.[crc], n.[size], n.[id];");
}

// Works in two passes: the first opens the stores and starts the readers, the second collects
// their rows in list order. Library number i uses entry i - 1 throughout, so a library that is
// skipped keeps its place with no records.
qint32 findSames(const QStringList& paths, LibBookList& libBooks, std::vector<libRecords>& libs,
                 const DupProgress& progress) {
  const qint32 L = static_cast<qint32>(paths.size());
  libBooks.clear();
  // Cleared before the resize, because resizing alone would keep stores of an earlier search in
  // the entries that remain.
  libBooks.resize(L);
  libs.assign(L, libRecords{});
  // Every library's query runs on a worker of its own while this thread
  // opens the next stores and lets window events run.
  std::vector<std::future<std::vector<dupRecord>>> readers(L);
  const auto waitForAll = [&readers] {
    for (auto& reader : readers) {
      // A future whose result was taken, or whose reader was not started, is not valid and must
      // not be waited on.
      if (reader.valid()) reader.wait();
    }
  };
  try {
    for (qint32 i = 1; i <= L; ++i) {
      const QString& path = paths.at(i - 1);
      libBooks[i - 1] = openDupLibrary(path);
      store::Library& store = *libBooks[i - 1];
      progress.point(QStringLiteral("Loading <") + path + QStringLiteral(" ......"), 1);
      qint32 root = 1;
      if (!ModPublic::checkRSpassword(store, root, QString())) {
        progress.point(QStringLiteral("findSames: Password check failure."), 2);
        // The reader stays invalid, so the second pass skips this library; it still counts in the
        // number returned.
        continue;
      }
      // The worker gets its own copies of the path and query text and opens its own connection, so
      // it does not touch the store used on this thread.
      readers[i - 1] = std::async(std::launch::async, readDupRows, path,
                                  dupSearchQuery(store.myNRTabName(), store.myTabName()),
                                  static_cast<qint16>(i));
    }
    qint32 leftOut = 0;
    store::Library* reporter = nullptr;
    for (qint32 i = 1; i <= L; ++i) {
      auto& reader = readers[i - 1];
      if (!reader.valid()) continue;
      // Waits 10 ms at a time so that window events run in between; a stop asked for here takes
      // effect at the next progress point.
      while (reader.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (progress.letEventsRun) progress.letEventsRun();
      }
      qint32 libLeftOut = 0;
      // The result is fetched inside getAllNRInfo, so an exception kept from the worker comes out
      // there: that library gives no records and the search goes on.
      getAllNRInfo([&reader] { return reader.get(); }, *libBooks[i - 1], libs[i - 1].records,
                   progress, libLeftOut);
      if (libLeftOut > 0) reporter = libBooks[i - 1].get();
      leftOut += libLeftOut;
    }
    if (reporter != nullptr) {
      // The store's reporter words it; its message goes to panel 2.
      const platform::Subscription forward =
          reporter->showMsg.subscribe([&progress](qint32, const QString& text, bool& handled) {
            progress.setStatusText(text, 2);
            handled = true;
          });
      reporter->reportLockedLeftOut(leftOut, QStringLiteral("books"));
    }
    return L;
  } catch (const DupSearchStopped&) {
    waitForAll();
    throw;
  } catch (const std::exception&) {
    waitForAll();
    progress.setStatusText(QStringLiteral("findSames: ") + platform::currentFailureDescription(),
                           2);
    // Records already collected are dropped, so the later steps find nothing to merge; stores
    // opened so far stay in libBooks.
    for (libRecords& lib : libs) lib.records.clear();
    return 0;
  }
}

std::vector<dupRecord> readDupRows(const QString& path, const QString& sql, qint16 libIndex) {
  platform::dao::Database db = platform::dao::Database::open(
      path, platform::dao::OpenOptions{.readOnly = true, .oneThreadAtATime = true});
  QStringList names;
  // Fields by name without case, looked up once the names are known.
  const auto column = [&names](const char* name) {
    for (int i = 0; i < names.size(); ++i) {
      if (names[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return i;
    }
    throw platform::Error(QStringLiteral("Item not found in this collection."), 3265);
  };
  struct Columns {
    int id, pid, bt, size, crc, gs, zed;
  };
  // Filled on the first row. A query without rows looks up no column, and a missing column ends
  // the read with an exception.
  std::optional<Columns> at;
  const clsFilePath fp;
  std::vector<dupRecord> out;
  // Each row goes straight into its record: a snapshot of 50,000 rows would
  // first be kept whole as values.
  db.forEachRow(sql, {}, names, [&](const QVariantList& row) {
    if (!at) {
      at = Columns{column("id"),  column("pid"), column("bt"), column("Size"),
                   column("CRC"), column("gs"),  column("zed")};
    }
    dupRecord r;
    r.id = fp.convTnum(row[at->id]);
    r.pid = fp.convTnum(row[at->pid]);
    r.bt = foundation::trimSpaces(row[at->bt].toString());
    r.size = fp.convTnum(row[at->size]);
    r.crc = fp.convTnum(row[at->crc]);
    r.gs = fp.convTx(row[at->gs]);
    r.zed = row[at->zed].toBool();
    r.libIndex = libIndex;
    out.push_back(std::move(r));
  });
  db.close();
  return out;
}

// The return value counts rows looked at, not records kept: 500 rows with 20 under locked classes
// return 500, leave 480 records and set leftOut to 20.
qint32 getAllNRInfo(const std::function<std::vector<dupRecord>()>& rows, store::Library& store,
                    std::vector<dupRecord>& records, const DupProgress& progress, qint32& leftOut) {
  records.clear();
  leftOut = 0;
  try {
    std::vector<dupRecord> read = rows();
    // Made anew for this library, because the same class id can mean different classes in
    // different stores.
    LockedClasses locked(store);
    const qint32 C = static_cast<qint32>(read.size());
    records.reserve(C);
    qint32 n = 0;
    for (dupRecord& r : read) {
      ++n;
      if (locked(r.pid)) {
        ++leftOut;
      } else {
        records.push_back(std::move(r));
      }
      if (n % kReadStep == 0) {
        progress.point(
            QStringLiteral("Loading ......") + percent(n, C) + QStringLiteral("% finished."), 1, n,
            C);
      }
    }
    return n;
  } catch (const DupSearchStopped&) {
    throw;
  } catch (const std::exception&) {
    progress.setStatusText(QStringLiteral("getAllNRInfo: ") + platform::currentFailureDescription(),
                           2);
    records.clear();
    return 0;
  }
}

// Compares the next records of the lists that still have one. The strict comparison keeps the
// lower library number on equal CRCs: next CRCs of 7, 3 and 3 give library 2.
qint32 pickNextLib(const std::vector<libRecords>& libs, const std::vector<qint32>& positions) {
  qint32 best = 0;
  for (qint32 k = 1; k <= static_cast<qint32>(libs.size()); ++k) {
    const qint32 at = positions[k - 1];
    if (at >= libs[k - 1].recordCount()) continue;
    if (best == 0 ||
        libs[k - 1].records[at].crc < libs[best - 1].records[positions[best - 1]].crc) {
      best = k;
    }
  }
  return best;
}

qint32 rearrangeData(std::vector<libRecords>& libs, std::vector<dupRecord>& merged,
                     const DupProgress& progress) {
  std::vector<qint32> positions(libs.size(), 0);
  qint64 N = 0;
  for (const libRecords& lib : libs) N += lib.recordCount();
  progress.point(QStringLiteral("Rearranging Data......."), 1);
  merged.clear();
  merged.reserve(N);
  qint32 c = 0;
  for (qint32 k = pickNextLib(libs, positions); k != 0; k = pickNextLib(libs, positions)) {
    // The record is moved out, so the contents of libs are used up; the list sizes stay, and the
    // positions rely on them.
    merged.push_back(std::move(libs[k - 1].records[positions[k - 1]]));
    ++positions[k - 1];
    ++c;
    if (c % kMergeStep == 0) {
      progress.point(QStringLiteral("Finished: ") + percent(c, N) + QStringLiteral("%"), 1, c, N);
    }
  }
  return c;
}

qint32 transformData(std::vector<dupRecord>& merged, std::vector<dupGroup>& groups,
                     const DupProgress& progress) {
  groups.clear();
  progress.point(QStringLiteral("Transforming Data ......"), 1);
  try {
    const qint64 N = static_cast<qint64>(merged.size());
    qint64 j = 0;
    // The groups of the present run of equal CRC start here; the merge
    // keeps equal CRCs together but not equal sizes, which the libraries
    // order each on their own.
    size_t runStart = 0;
    for (dupRecord& r : merged) {
      ++j;
      // Groups before runStart have another CRC and cannot match. With CRC/size pairs 5/10, 5/20,
      // 5/10 the third record joins the first group although another lies between; a CRC of 6 then
      // starts a new run.
      if (groups.empty() || groups.back().original.crc != r.crc) runStart = groups.size();
      const auto same =
          std::find_if(groups.begin() + static_cast<qsizetype>(runStart), groups.end(),
                       [&r](const dupGroup& g) { return g.original.size == r.size; });
      if (same != groups.end()) {
        same->dups.push_back(std::move(r));
      } else {
        groups.push_back(dupGroup{std::move(r), {}});
      }
      if (j % kGroupStep == 0) {
        progress.point(QStringLiteral("Finished: ") + percent(j, N) + QStringLiteral("%"), 1, j, N);
      }
    }
  } catch (const DupSearchStopped&) {
    throw;
  } catch (const std::exception&) {
    progress.setStatusText(
        QStringLiteral("Transform Data: ") + platform::currentFailureDescription(), 1);
    // After a failure no groups are returned rather than those built so far.
    groups.clear();
  }
  return static_cast<qint32>(groups.size());
}

qint32 searchDupGroups(const QStringList& paths, LibBookList& libBooks,
                       std::vector<dupGroup>& groups, const DupProgress& progress) {
  std::vector<libRecords> libs;
  // The result can be ignored: a failure leaves the lists empty, and the steps below then give 0
  // groups.
  findSames(paths, libBooks, libs, progress);
  std::vector<dupRecord> merged;
  rearrangeData(libs, merged, progress);
  // Frees the lists of moved-out records before the groups are built.
  libs.clear();
  return transformData(merged, groups, progress);
}

}  // namespace tools
