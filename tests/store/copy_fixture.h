#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/dao/database.h"
#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"

namespace storetest {

// Plain text long enough to be compressed, different for every seed.
inline QByteArray sampleText(int seed, int size = 3000) {
  QByteArray b;
  for (int i = 0; b.size() < size; ++i)
    b += "line " + QByteArray::number(seed) + "-" + QByteArray::number(i) + "\r\n";
  return b.left(size);
}

// A source library on `book` and a second library on `dest`, with helpers to
// fill them and to read back what a copy wrote, and the status texts the
// source raised.
class CopyTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    destLib = path("Dest.ebl");
    ASSERT_TRUE(dest.createBookMDB(destLib));
    ASSERT_TRUE(dest.openDB(destLib));
    onShowMsg =
        book.showMsg.subscribe([this](qint32, const QString& text, bool&) { messages << text; });
  }
  void TearDown() override {
    dest.closeDB();
    LibraryTest::TearDown();
  }

  qint32 textBook(ctreebook& cb, qint32 pid, const QString& bt, const QByteArray& text) {
    return cb.insertBinData(pid, bt, text, static_cast<qint32>(text.size()), "txt");
  }
  qint32 textBook(qint32 pid, const QString& bt, const QByteArray& text) {
    return textBook(book, pid, bt, text);
  }

  struct Row {
    qint32 pid = -1;
    QString bt;
    bool path = false;
    qint32 attr = 0;
    bool found = false;
  };
  static Row treeRow(ctreebook& cb, qint32 id) {
    platform::dao::Recordset rs =
        cb.myDB().openSql("SELECT pid, bt, path, attr FROM tree WHERE id = ?", {id});
    if (rs.eof()) return {};
    return {rs.field("pid").toInt(), rs.field("bt").toString(), rs.field("path").toBool(),
            rs.field("attr").toInt(), true};
  }
  struct Content {
    QByteArray nr;
    bool zed = false;
    qint32 size = -1;
    qint32 crc = 0;
    QString gs;
  };
  static Content content(ctreebook& cb, qint32 id) {
    platform::dao::Recordset rs =
        cb.myDB().openSql("SELECT nr, zed, size, crc, gs FROM nr WHERE id = ?", {id});
    if (rs.eof()) return {};
    return {rs.field("nr").toByteArray(), rs.field("zed").toBool(), rs.field("size").toInt(),
            rs.field("crc").toInt(), rs.field("gs").toString()};
  }
  // The plain content of `id`, read past any class password by a store of
  // its own that was given every password.
  static QByteArray plain(ctreebook& cb, qint32 id) {
    ctreebook reader;
    if (!reader.openDB(cb.myDBName())) return {};
    for (qint32 c = cb.pidByID(id), n = 0; c > 0 && n < 1000; c = cb.pidByID(c), ++n)
      reader.setPasswdCheckOK(c);
    QByteArray b;
    reader.getNR(id, b);
    reader.closeDB();
    return b;
  }
  // Gives `id` the media bit and a file row naming `fileName`.
  static void makeMedia(ctreebook& cb, qint32 id, const QString& fileName, qint32 size) {
    cb.myDB().execute("UPDATE tree SET attr = attr | 1024 WHERE id = ?", {id});
    cb.myDB().execute(
        "INSERT INTO file (id, bt, fileName, codedFileName, size, flag, note) VALUES (?, ?, ?, '', "
        "?, 3, 'n')",
        {id, QString("m%1").arg(id), fileName, size});
  }

  QString destLib;
  ctreebook dest;
  QStringList messages;
  platform::Subscription onShowMsg;
};

}  // namespace storetest
