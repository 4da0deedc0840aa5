#include "bulk/rename_scans.h"

#include <QStringList>

#include "bulk/file_bulk.h"
#include "bulk/library_bulk.h"
#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "store/ctreebook.h"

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
  int counted = 0;
  try {
    counted = own(node);
  } catch (const platform::Error& e) {
    if (errors.endsWholeScan) throw;
    if (!errors.prefix.isEmpty()) frame.showStatus(errors.prefix + e.description());
    return 0;
  }
  if (!lowerLevels) return counted;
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
  if (!ended) engine.showStatus(QString::number(counted) + countText);
  return counted;
}

std::vector<qint32> idsOf(const IdArray& ids, qint32 n) {
  std::vector<qint32> out;
  for (qint32 i = 1; i <= n && i < static_cast<qint32>(ids.size()); ++i) {
    out.push_back(ids[static_cast<size_t>(i)]);
  }
  return out;
}

std::vector<qint32> subClasses(ctreebook& store, qint32 classId) {
  IdArray ids;
  const qint32 n = store.getLXSubID(classId, ids);
  return idsOf(ids, n);
}

std::vector<QString> subFolders(const clsFilePath& fp, const QString& folder) {
  QStringList names;
  const int n = fp.getAllPathInPath(folder, names, true);
  return std::vector<QString>(names.begin() + (n > 0 ? 1 : 0), names.begin() + (n > 0 ? n + 1 : 0));
}

}  // namespace

int computeBookNames(
    LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId, const QString& filter,
    bool lowerLevels,
    const std::function<std::optional<NewBook>(const QString&, const QString&)>& name,
    const ScanErrors& errors, const QString& countText) {
  engine.clearWorkList();
  ctreebook* store = engine.store();
  if (store == nullptr) return 0;
  const QString type = normalizeType(filter);
  clsFilePath fp;
  const auto own = [&](const qint32& cls) {
    IdArray ids;
    const qint32 n = store->getNRSubID(cls, ids);
    int added = 0;
    for (const qint32 id : idsOf(ids, n)) {
      const QString gs = store->gsByid(id);
      if (type != u"*" && !fp.gsIsLiked(gs, type)) continue;
      if (const auto book = name(store->BTByID(id), gs)) {
        engine.addWorkRow(id, book->bt, QString(), book->gs);
        ++added;
      }
    }
    return added;
  };
  return showScan(engine, list, countText, [&] {
    return walkNodes<qint32>(engine, classId, lowerLevels, errors, own,
                             [&](const qint32& cls) { return subClasses(*store, cls); });
  });
}

int computeClassNames(LibraryBulk& engine, platform::ui::ListControl& list, qint32 classId,
                      bool lowerLevels,
                      const std::function<std::optional<QString>(const QString&)>& name,
                      const QString& countText) {
  engine.clearWorkList();
  ctreebook* store = engine.store();
  if (store == nullptr) return 0;
  // Every direct sub-class is named before any of them is entered.
  const auto own = [&](const qint32& cls) {
    int added = 0;
    for (const qint32 id : subClasses(*store, cls)) {
      if (const auto bt = name(store->BTByID(id))) {
        engine.addWorkRow(id, *bt, QString(), QString());
        ++added;
      }
    }
    return added;
  };
  return showScan(engine, list, countText, [&] {
    return walkNodes<qint32>(engine, classId, lowerLevels, {}, own,
                             [&](const qint32& cls) { return subClasses(*store, cls); });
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
    QStringList files;
    const int n = fp.getAllFnameInPath(from, type, files);
    int added = 0;
    for (int i = 1; i <= n; ++i) {
      if (const auto path = name(files[i])) {
        engine.addWorkRow(files[i], *path, QString());
        ++added;
      }
    }
    return added;
  };
  return showScan(engine, list, countText, [&] {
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
    for (const QString& sub : subFolders(fp, from)) {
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
