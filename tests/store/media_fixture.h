#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "foundation/mod_crc32.h"
#include "platform/dao/recordset.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"

namespace storetest {

// A library with media files on disk: every file is made in the test's own
// temporary folder, with bytes that no random overwrite reproduces.
class MediaTest : public LibraryTest {
 protected:
  // The records of protected files live in the per-user data folder: each
  // test (and any program it starts) keeps them in its own folder.
  void SetUp() override {
    m_dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(path("user-data")));
    LibraryTest::SetUp();
  }
  void TearDown() override {
    LibraryTest::TearDown();
    if (m_dataHome.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", m_dataHome);
    }
  }
  static QByteArray patterned(int length, int seed = 0) {
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i) b[i] = static_cast<char>((i * 7 + seed * 13 + i / 251) & 0xFF);
    return b;
  }
  // Writes a patterned file of `length` bytes; answers its path.
  QString mediaFile(const QString& name, int length, int seed = 0) {
    return writeFile(name, patterned(length, seed));
  }
  static qint32 crcOf(const QString& file) { return Modcrc32::getCRC32(readFile(file)); }

  // The file row of `id` as stored: fileName, codedFileName, bt and size.
  struct FileRow {
    bool found = false;
    QString fileName, codedFileName, bt;
    qint32 size = 0;
  };
  FileRow fileRow(qint32 id) {
    platform::dao::Recordset rs = book.fileRS();
    rs.setIndex("primaryKey");
    rs.seek("=", id);
    if (rs.noMatch()) return {};
    return {true, rs.field("fileName").toString(), rs.field("codedFileName").toString(),
            rs.field("bt").toString(), rs.field("size").toInt()};
  }
  qint32 attrOf(qint32 id) { return book.attrByid(id); }
  QByteArray storedHead(qint32 id) {
    QByteArray b;
    book.getNR(id, b);
    return b;
  }

 private:
  QByteArray m_dataHome;
};

}  // namespace storetest
