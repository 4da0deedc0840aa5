/*
 * Builds the library the store tests run on and fills it row by row through the store's
 * recordsets, without its insert methods. SetUp creates and opens the file, the helpers then need
 * that open library, and TearDown closes it. A book takes two rows with the same id, one in the
 * tree and one in the content table; a class has just the tree row.
 */
#include "tests/store/library_fixture.h"

#include "toolkit/core/image_list_d.h"

namespace storetest {

using platform::dao::Recordset;

platform::dao::Field field(const QString& name, platform::dao::DataType type, int size) {
  platform::dao::Field f;
  f.name = name;
  f.type = type;
  f.size = size;
  return f;
}

void LibraryTest::SetUp() {
  TempDirTest::SetUp();
  lib = path("Books.ebl");
  ASSERT_TRUE(book.createBookMDB(lib));
  ASSERT_TRUE(book.openDB(lib));
}

void LibraryTest::TearDown() {
  book.closeDB();
}

qint32 LibraryTest::addRow(qint32 id, qint32 pid, const QString& bt, bool isClass, qint32 attr,
                           qint32 size) {
  Recordset rs = book.myRS();
  rs.addNew();
  rs.setField("id", id);
  rs.setField("pid", pid);
  rs.setField("bt", bt);
  rs.setField("path", isClass);
  rs.setField("attr", attr);
  rs.setField("size", size);
  rs.update();
  return id;
}

qint32 LibraryTest::addBook(qint32 id, qint32 pid, const QString& bt, const QString& gs,
                            qint32 size) {
  addRow(id, pid, bt, false, 0x20, size);
  addContent(id, gs, size);
  return id;
}

void LibraryTest::addContent(qint32 id, const QString& gs, qint32 size, qint32 crc) {
  Recordset rs = book.nrRS();
  rs.addNew();
  rs.setField("id", id);
  rs.setField("gs", gs);
  rs.setField("size", size);
  rs.setField("crc", crc);
  rs.setField("zed", false);
  // One byte whatever the given size, so the size field need not match the stored content.
  rs.setField("nr", QByteArray("x"));
  rs.update();
}

void LibraryTest::useShellImageLists(toolkit::KeyedIconList& small, toolkit::KeyedIconList& large) {
  book.addImgList(16, &small, "", imgListByShell);
  book.addImgList(32, &large, "", imgListByShell);
  book.setUseImgSize(16);
}

void LibraryTest::setParent(qint32 id, qint32 pid) {
  Recordset rs = book.myRS();
  // seek searches the index in use, so the primary key must be chosen first for the id to be what
  // is matched.
  rs.setIndex("primaryKey");
  rs.seek("=", id);
  ASSERT_FALSE(rs.noMatch());
  rs.edit();
  rs.setField("pid", pid);
  rs.update();
}

}  // namespace storetest
