#pragma once

#include <QString>

#include "store/ctreebook.h"
#include "tests/support/temp_dir.h"

namespace toolkit {
class KeyedIconList;
}

namespace storetest {

// A field of a hand-made table: no default, nothing else set.
platform::dao::Field field(const QString& name, platform::dao::DataType type, int size = 0);

// A fresh library made by the store and opened on `book`, with helpers that
// fill it by hand through the store's own recordsets.
class LibraryTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a tree row; returns its id.
  qint32 addRow(qint32 id, qint32 pid, const QString& bt, bool isClass, qint32 attr = 0x20,
                qint32 size = 0);
  qint32 addClass(qint32 id, qint32 pid, const QString& bt) {
    return addRow(id, pid, bt, true, 0x10);
  }
  qint32 addBook(qint32 id, qint32 pid, const QString& bt, const QString& gs = "txt",
                 qint32 size = 0);
  // Adds a content row for `id`.
  void addContent(qint32 id, const QString& gs, qint32 size, qint32 crc = 0);
  // Registers the desktop's file-type icons as the store's 16 and 32 pixel
  // image lists, 16 in use.
  void useShellImageLists(toolkit::KeyedIconList& small, toolkit::KeyedIconList& large);
  // Sets the parent of an existing row (to damage the tree on purpose).
  void setParent(qint32 id, qint32 pid);

  QString lib;  // path of the library file: "<dir>/Books.ebl"
  ctreebook book;
};

}  // namespace storetest
