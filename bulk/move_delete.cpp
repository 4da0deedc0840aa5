/*
 * Walks the library's class tree or a disk's folder tree and turns the books or files it picks
 * into rows of the engine's work list, which then fills a list control. Each search runs inside
 * runBusy, empties the work list first, adds its rows, and only then fills the control and writes
 * the count. The searches that go below their source recurse through a local std::function and
 * handle a node before its children. The searches move and delete nothing: their rows only hold
 * the items and, where there is one, the target. removeEmptyRowFolders later reads the old paths
 * from that same work list.
 */
#include "bulk/move_delete.h"

#include <QDir>
#include <QStringList>
#include <functional>

#include "bulk/file_bulk.h"
#include "bulk/library_bulk.h"
#include "bulk/tree_lists.h"
#include "foundation/cls_file_path.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/list_control.h"
#include "store/library.h"

namespace bulk {
namespace {

constexpr int kDefaultLimit = 3;

// The books directly in `cls` that pass the normalised filter.
std::vector<qint32> booksOf(store::Library& store, qint32 cls, const QString& type) {
  clsFilePath fp;
  std::vector<qint32> books;
  for (const qint32 id : booksIn(store, cls)) {
    // The "*" test comes first, so the format of each book is looked up only when there is a real
    // filter to compare it with.
    if (type == u"*" || fp.gsIsLiked(store.gsByid(id), type)) books.push_back(id);
  }
  return books;
}

// Lays the list out, fills it and writes the count.
int show(BulkFrame& engine, platform::ui::ListControl& list, Layout layout, int count,
         const QString& countText) {
  engine.setupColumns(list, layout);
  engine.fillList(list, layout);
  engine.showStatus(QString::number(count) + countText);
  return count;
}

}  // namespace

// Digits are stripped only from the end and the case is lowered afterwards: "Vol2 Part12" gives
// "vol2 part". A title made of digits alone gives an empty name, and "Index7" gives "index", the
// name the callers leave out.
QString subClassName(const QString& title) {
  qsizetype end = title.size();
  while (end > 0 && title.at(end - 1) >= u'0' && title.at(end - 1) <= u'9') --end;
  return title.left(end).toLower();
}

// Rounding is half to even, so "2.5" gives 2 and "3.5" gives 4, while "0.4" rounds to 0 and falls
// back to the default. The fitsLong test must come before the cast, because converting a double
// outside the range of int is undefined. A negative number is returned as it is, and no class or
// folder then passes the limit.
int moveLimit(const QString& box) {
  const double limit = platform::vb::roundHalfEven(platform::vb::Val(box.trimmed()));
  if (limit == 0 || !platform::vb::fitsLong(limit)) return kDefaultLimit;
  return static_cast<int>(limit);
}

int searchSubCollections(LibraryBulk& engine, platform::ui::ListControl& list, qint32 source,
                         qint32 destination, const QString& destinationPath, const QString& filter,
                         int limit, bool lowerLevels) {
  store::Library& store = *engine.store();
  const QString type = normalizeType(filter);
  return engine.runBusy([&] {
    engine.clearWorkList();
    std::function<void(qint32)> walk = [&](qint32 cls) {
      const std::vector<qint32> books = booksOf(store, cls, type);
      // The limit counts only the books that pass the filter: with a limit of 3, a class with 3
      // matches gives 3 rows and one with 4 gives none. The cast keeps the comparison signed;
      // unsigned, a negative limit would turn into a huge one and let every class through.
      if (static_cast<int>(books.size()) <= limit) {
        for (const qint32 id : books) {
          engine.addWorkRow(id, destinationPath + u'/' + store.BTByID(id),
                            QString::number(destination), QString());
        }
      }
      // Reached for a class over the limit too, so its sub-classes are still searched, each
      // measured against the limit on its own.
      if (!lowerLevels) return;
      for (const qint32 sub : classesIn(store, cls)) {
        walk(sub);
        engine.pumpNow();
      }
    };
    walk(source);
    return show(engine, list, Layout::Move, engine.workCount(), QStringLiteral(" docs searched."));
  });
}

int searchSubFiles(FileBulk& engine, platform::ui::ListControl& list, const QString& source,
                   const QString& destination, const QString& filter, int limit, bool lowerLevels) {
  const clsFilePath& fp = engine.filePath();
  const QString type = normalizeType(filter);
  const QString to = fp.justPath(destination);
  return engine.runBusy([&] {
    engine.clearWorkList();
    std::function<void(const QString&)> walk = [&](const QString& folder) {
      const QStringList files = filesIn(fp, folder, type);
      if (files.size() <= limit) {
        for (const QString& file : files) {
          QString target = to + u'/' + fp.GetFileName(file);
          // This test must come before the existence check: a file already in the destination
          // exists under its own target path and would otherwise be given a numbered name.
          if (target == file) continue;
          // A folder of that name also counts as taken, not only a file.
          if (fp.fileOrPathExist(target)) target = fp.getNewFileNameByNum(target, 2);
          engine.addWorkRow(file, target, QString());
          engine.pumpNow();
        }
      }
      if (!lowerLevels) return;
      for (const QString& sub : foldersIn(fp, folder)) {
        walk(sub);
        engine.pumpNow();
      }
    };
    walk(fp.justPath(source));
    return show(engine, list, Layout::NewAndOld, engine.workCount(),
                QStringLiteral(" files searched."));
  });
}

int searchBooksByName(LibraryBulk& engine, platform::ui::ListControl& list, qint32 source,
                      const QString& name) {
  store::Library& store = *engine.store();
  clsFilePath fp;
  const QString title = fp.getFileTitleName(name);
  const QString format = fp.getFileExtName(name);
  return engine.runBusy([&] {
    engine.clearWorkList();
    std::function<void(qint32)> walk = [&](qint32 cls) {
      // findNrBT yields one id per class, so a class adds at most one row however many of its
      // books match; an id of 0 or less means no match.
      if (const qint32 id = store.findNrBT(cls, title, format); id > 0) {
        engine.addWorkRow(id, title, QString(), format);
      }
      for (const qint32 sub : classesIn(store, cls)) {
        walk(sub);
        engine.pumpNow();
      }
    };
    walk(source);
    return show(engine, list, Layout::Plain, engine.workCount(), QStringLiteral(" docs searched."));
  });
}

int searchFilesByName(FileBulk& engine, platform::ui::ListControl& list, const QString& source,
                      const QString& name) {
  const clsFilePath& fp = engine.filePath();
  return engine.runBusy([&] {
    engine.clearWorkList();
    std::function<void(const QString&)> walk = [&](const QString& folder) {
      const QString file = folder + u'/' + name;
      // The path is looked up directly instead of listing the folder. An empty or disallowed name
      // matches nothing, though the folders are still walked and the count shown is 0.
      if (!name.isEmpty() && isAllowedName(name) && fp.fileExist(file)) {
        engine.addWorkRow(file, QString(), QString());
      }
      for (const QString& sub : foldersIn(fp, folder)) {
        walk(sub);
        engine.pumpNow();
      }
    };
    walk(fp.justPath(source));
    return show(engine, list, Layout::Plain, engine.workCount(),
                QStringLiteral(" files searched."));
  });
}

int subClassRows(LibraryBulk& engine, platform::ui::ListControl& list, qint32 source,
                 const QString& filter) {
  store::Library& store = *engine.store();
  return engine.runBusy([&] {
    const std::vector<qint32> books = booksOf(store, source, normalizeType(filter));
    engine.clearWorkList();
    for (const qint32 id : books) {
      const QString title = store.BTByID(id);
      const QString sub = subClassName(title);
      if (sub != u"index") engine.addWorkRow(id, title, sub, QString());
    }
    // Taken from the books found, not from the work list, so it can exceed the rows shown: 5 books
    // with one titled "Index2" give 4 rows and a count of 5.
    const int count = static_cast<int>(books.size());
    engine.setupColumns(list, Layout::Move);
    // The heading is replaced after setupColumns has laid out the Move columns, as this list shows
    // a sub-class where that layout otherwise has a destination.
    if (platform::ui::ColumnHeader* third = list.columnHeader(3)) {
      third->setText(QStringLiteral("New Subclass"));
    }
    engine.fillList(list, Layout::Move);
    engine.showStatus(QString::number(count) + QStringLiteral(" docs searched."));
    return count;
  });
}

int subFolderRows(FileBulk& engine, platform::ui::ListControl& list, const QString& source,
                  const QString& filter) {
  const clsFilePath& fp = engine.filePath();
  return engine.runBusy([&] {
    const QStringList files = filesIn(fp, fp.justPath(source), normalizeType(filter));
    engine.clearWorkList();
    for (const QString& file : files) {
      const QString sub = subClassName(fp.getFileTitleName(file));
      if (sub == u"index") continue;
      // The file keeps its name and goes one level down, into a sub-folder of its own folder: a
      // file titled "Vol12" goes into "vol". getFilePathName has to end in a separator here, since
      // the sub-folder's name is appended directly.
      engine.addWorkRow(file, fp.getFilePathName(file) + sub + u'/' + fp.GetFileName(file), sub);
    }
    const int count = static_cast<int>(files.size());
    engine.setupColumns(list, Layout::Move);
    if (platform::ui::ColumnHeader* third = list.columnHeader(3)) {
      third->setText(QStringLiteral("New Sub Path"));
    }
    engine.fillList(list, Layout::Move);
    engine.showStatus(QString::number(count) + QStringLiteral(" files searched."));
    return count;
  });
}

void removeEmptyRowFolders(FileBulk& engine) {
  const clsFilePath& fp = engine.filePath();
  // Rows are numbered from 1. Several rows may share a folder; once it is removed, pathExist skips
  // it for the later ones.
  for (int n = 1; n <= engine.workCount(); ++n) {
    const QString folder = fp.justPath(fp.getFilePathName(engine.row(n).oldPath));
    // rmdir removes a folder only while it holds nothing.
    if (!folder.isEmpty() && fp.pathExist(folder)) QDir().rmdir(folder);
  }
}

}  // namespace bulk
