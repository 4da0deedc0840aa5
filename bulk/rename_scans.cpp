/*
 * Computes new names for the books, classes, files or folders of a tree and lists them beside the
 * old ones. Each public function empties the work list and builds an `own` step that names the
 * items of one node, adds a row for each name it gets and returns how many. walkNodes applies that
 * step to a node and then to its descendants, adding up the counts, and showScan runs the walk,
 * shows the rows and reports the count or the error. Naming is left to the caller's `name`
 * function, whose empty answer means the item gets no row.
 */
#include "bulk/rename_scans.h"

#include <QStringList>

#include "bulk/file_bulk.h"
#include "bulk/library_bulk.h"
#include "bulk/tree_lists.h"
#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "store/library.h"

namespace bulk {
namespace {

// Walks the class or folder tree a computing button scans: each node's own
// items through `own`, then with lower levels each child depth first. An
// error of a node's own items ends that node and its lower levels, which
// then count nothing; the parent goes on. Answers the rows counted.
template <typename Node>
int walkNodes(BulkFrame& frame, const Node& node, bool lowerLevels, const ScanErrors& errors,
              const std::function<int(const Node&)>& own,
              const std::function<std::vector<Node>(const Node&)>& children) {
  // Only the node's own step is inside the try. An error from listing the children or from a
  // deeper call passes through every level up to showScan, whatever `errors` says.
  int counted = 0;
  try {
    counted = own(node);
  } catch (const platform::Error& e) {
    // Rethrowing here carries the error past all the parents, since their recursive calls stand
    // outside their own try blocks.
    if (errors.endsWholeScan) throw;
    if (!errors.prefix.isEmpty()) frame.showStatus(errors.prefix + e.description());
    // Rows added before the error stay in the work list but are not counted: if the third item of
    // a node fails, two rows are shown and 0 is added to the total.
    return 0;
  }
  if (!lowerLevels) return counted;
  // The vector returned by `children` lives until the loop ends, so the references passed down
  // stay valid through the whole recursion.
  for (const Node& child : children(node)) {
    counted += walkNodes(frame, child, true, errors, own, children);
    frame.pumpNow();
  }
  return counted;
}

// Runs a scan into a fresh work list and shows its rows with the count; an
// error that ends the whole scan is shown instead of the count.
int showScan(BulkFrame& engine, platform::ui::ListControl& list, const QString& countText,
             const std::function<int()>& scan) {
  // Stays 0 when the scan throws, because the assignment is never reached; the function then
  // answers 0 even though the rows gathered so far are still shown.
  int counted = 0;
  bool ended = false;
  try {
    counted = scan();
  } catch (const platform::Error& e) {
    engine.showStatus(QStringLiteral("error: ") + e.description());
    ended = true;
  }
  engine.setupColumns(list, Layout::NewAndOld);
  engine.fillList(list, Layout::NewAndOld);
  // Skipped after an error so that the count does not overwrite the message.
  if (!ended) engine.showStatus(QString::number(counted) + countText);
  return counted;
}

// The sub-folders of `folder` as the walk takes its children.
std::vector<QString> subFolders(const clsFilePath& fp, const QString& folder) {
  const QStringList folders = foldersIn(fp, folder);
  return std::vector<QString>(folders.begin(), folders.end());
}

}  // namespace

int computeBookNames(
    LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId, const QString& filter,
    bool lowerLevels,
    const std::function<std::optional<NewBook>(const QString&, const QString&)>& name,
    const ScanErrors& errors, const QString& countText) {
  engine.clearWorkList();
  store::Library* store = engine.store();
  // Without an open store the answer is 0 and the list control is not refilled, but the work list
  // has already been emptied.
  if (store == nullptr) return 0;
  const QString type = normalizeType(filter);
  clsFilePath fp;
  const auto own = [&](const qint32& cls) {
    int added = 0;
    for (const qint32 id : booksIn(*store, cls)) {
      const QString gs = store->gsByid(id);
      if (type != u"*" && !fp.gsIsLiked(gs, type)) continue;
      // `name` may throw; the rows already added for this class then stay, and walkNodes decides
      // whether the scan goes on.
      if (const auto book = name(store->BTByID(id), gs)) {
        engine.addWorkRow(id, book->bt, QString(), book->gs);
        ++added;
      }
    }
    return added;
  };
  return showScan(engine, list, countText, [&] {
    // Naming the node type explicitly lets the lambdas convert to the std::function parameters,
    // which template deduction would refuse.
    return walkNodes<qint32>(engine, classId, lowerLevels, errors, own,
                             [&](const qint32& cls) { return classesIn(*store, cls); });
  });
}

int computeClassNames(LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId,
                      bool lowerLevels,
                      const std::function<std::optional<QString>(const QString&)>& name,
                      const QString& countText) {
  engine.clearWorkList();
  store::Library* store = engine.store();
  if (store == nullptr) return 0;
  // Every direct sub-class is named before any of them is entered.
  const auto own = [&](const qint32& cls) {
    int added = 0;
    for (const qint32 id : classesIn(*store, cls)) {
      if (const auto bt = name(store->BTByID(id))) {
        engine.addWorkRow(id, *bt, QString(), QString());
        ++added;
      }
    }
    return added;
  };
  return showScan(engine, list, countText, [&] {
    // The class the scan starts from gets no row itself. With B and C below it and D below B, the
    // rows are B, C, D. The default ScanErrors means that a class whose naming fails is dropped
    // without a message and its siblings go on.
    return walkNodes<qint32>(engine, classId, lowerLevels, {}, own,
                             [&](const qint32& cls) { return classesIn(*store, cls); });
  });
}

int computeFileNames(FileBulk& engine, platform::ui::ListControl& list, const QString& folder,
                     const QString& filter, bool lowerLevels,
                     const std::function<std::optional<QString>(const QString&)>& name,
                     const ScanErrors& errors, const QString& countText) {
  engine.clearWorkList();
  const clsFilePath& fp = engine.filePath();
  const QString type = normalizeType(filter);
  const auto own = [&](const QString& from) {
    int added = 0;
    for (const QString& file : filesIn(fp, from, type)) {
      if (const auto path = name(file)) {
        engine.addWorkRow(file, *path, QString());
        ++added;
      }
    }
    return added;
  };
  return showScan(engine, list, countText, [&] {
    // justPath brings the typed folder into the form the walk starts from; deeper folders come
    // from the listing as they are.
    return walkNodes<QString>(engine, fp.justPath(folder), lowerLevels, errors, own,
                              [&](const QString& from) { return subFolders(fp, from); });
  });
}

int computeFolderNames(FileBulk& engine, platform::ui::ListControl& list, const QString& folder,
                       bool lowerLevels,
                       const std::function<std::optional<QString>(const QString&)>& name,
                       const QString& countText) {
  engine.clearWorkList();
  const clsFilePath& fp = engine.filePath();
  const auto own = [&](const QString& from) {
    int added = 0;
    // Rows are added for the sub-folders, not for `from`, so the starting folder is never renamed
    // and a parent's row comes before those of the folders inside it.
    for (const QString& sub : foldersIn(fp, from)) {
      if (const auto path = name(sub)) {
        engine.addWorkRow(sub, *path, QString());
        ++added;
      }
    }
    return added;
  };
  return showScan(engine, list, countText, [&] {
    return walkNodes<QString>(engine, fp.justPath(folder), lowerLevels, {}, own,
                              [&](const QString& from) { return subFolders(fp, from); });
  });
}

}  // namespace bulk
