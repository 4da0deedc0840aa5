/*
 * Builds the library files that the duplicate tests search. The constructor creates the file and
 * then opens it, the add functions fill it through the open store, and the destructor closes it,
 * so the store is open for as long as its owner lives. A failing store call is reported with
 * EXPECT, so the calling test carries on with the id it got.
 */
#include "tests/tools/dup_fixture.h"

#include <gtest/gtest.h>

#include "platform/dao/recordset.h"

namespace duptest {

Library::Library(const QString& file, const QString& treeTable, const QString& nrTable)
    : path(file) {
  EXPECT_TRUE(store.createBookMDB(path, treeTable, nrTable)) << store.lastError().toStdString();
  EXPECT_TRUE(store.openDB(path, treeTable, nrTable)) << store.lastError().toStdString();
}

Library::~Library() {
  store.closeDB();
}

qint32 Library::addClass(const QString& bt, qint32 pid) {
  const qint32 id = store.insertPathBT(bt, pid);
  EXPECT_GT(id, 0) << store.lastError().toStdString();
  return id;
}

qint32 Library::addBook(qint32 pid, const QString& bt, const QByteArray& bytes, const QString& gs) {
  const qint32 id = store.insertBinData(pid, bt, bytes, static_cast<qint32>(bytes.size()), gs);
  EXPECT_GT(id, 0) << store.lastError().toStdString();
  return id;
}

void Library::addRaw(qint32 id, qint32 crc, qint32 size, qint32 pid, const QString& bt,
                     const QString& gs, const QByteArray& content) {
  if (pid != 0) {
    platform::dao::Recordset tree = store.myRS();
    tree.addNew();
    tree.setField("id", id);
    tree.setField("pid", pid);
    tree.setField("bt", bt);
    tree.setField("path", false);
    tree.setField("attr", 0x20);
    tree.setField("size", size);
    tree.update();
  }
  // The content row is tied to the tree row by the same id. `size` and `crc` are not computed from
  // `content`.
  platform::dao::Recordset nr = store.nrRS();
  nr.addNew();
  nr.setField("id", id);
  nr.setField("gs", gs);
  nr.setField("size", size);
  nr.setField("crc", crc);
  nr.setField("zed", false);
  nr.setField("nr", content);
  nr.update();
}

}  // namespace duptest
