// Damaged and foreign files named ".ebl": opening refuses them with a message
// that says what is wrong, and leaves every byte on disk as it was.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <map>
#include <random>

#include "platform/dao/database.h"
#include "platform/error.h"
#include "store/ctreebook.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::dao::Database;
using platform::dao::Recordset;

// Every file of a folder with its bytes.
std::map<QString, QByteArray> folderBytes(const QString& folder) {
  std::map<QString, QByteArray> files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::ReadOnly)) files[name] = file.readAll();
  }
  return files;
}

// Opens the file and its two main tables the way the store does; answers
// the failure's description, "" when everything opened.
QString openFailure(const QString& library) {
  try {
    Database db = Database::open(library, {.readOnly = true});
    db.openRecordset(QStringLiteral("tree"));
    db.openRecordset(QStringLiteral("nr"));
    db.close();
    return QString();
  } catch (const platform::Error& e) {
    return e.description();
  }
}

class BadLibraryFileTest : public testsupport::TempDirTest {
 protected:
  // A library with a class and a few books, closed, its journal folded
  // into the file. The rows are written straight into the tables.
  QString goodLibrary(const QString& name) {
    const QString library = path(name);
    ctreebook store;
    EXPECT_TRUE(store.createBookMDB(library));
    EXPECT_TRUE(store.openDB(library));
    store.closeDB();
    Database db = Database::open(library);
    Recordset tree = db.openRecordset(QStringLiteral("tree"));
    Recordset nr = db.openRecordset(QStringLiteral("nr"));
    for (int id = 2; id <= 40; ++id) {
      tree.addNew();
      tree.setField(QStringLiteral("id"), id);
      tree.setField(QStringLiteral("pid"), id == 2 ? 1 : 2);
      tree.setField(QStringLiteral("bt"), QStringLiteral("书%1").arg(id));
      tree.setField(QStringLiteral("path"), id == 2);
      tree.update();
      if (id == 2) continue;
      const QByteArray text = QStringLiteral("第%1本书的内容。").arg(id).repeated(200).toUtf8();
      nr.addNew();
      nr.setField(QStringLiteral("id"), id);
      nr.setField(QStringLiteral("gs"), QStringLiteral("txt"));
      nr.setField(QStringLiteral("size"), int(text.size()));
      nr.setField(QStringLiteral("nr"), text);
      nr.update();
    }
    db.close();
    return library;
  }

  static void truncate(const QString& library, qint64 size) {
    QFile file(library);
    ASSERT_TRUE(file.resize(size));
  }
};

TEST_F(BadLibraryFileTest, OpeningFailsWithAMessageAndChangesNothing) {
  struct Case {
    const char* name;
    // Damages the library file in place (given its path and good size).
    std::function<void(const QString&, qint64)> damage;
    const char* message;  // a part of the expected description
  };
  const Case cases[] = {
      {"zero length", [](const QString& p, qint64) { truncate(p, 0); }, "unknown file format"},
      {"cut inside the header", [](const QString& p, qint64) { truncate(p, 60); },
       "unknown file format"},
      {"header only", [](const QString& p, qint64) { truncate(p, 100); }, "truncated"},
      {"cut after the first page", [](const QString& p, qint64) { truncate(p, 4096 + 17); },
       "truncated"},
      {"cut in the middle", [](const QString& p, qint64 size) { truncate(p, size / 2); },
       "truncated"},
      {"last byte missing", [](const QString& p, qint64 size) { truncate(p, size - 1); },
       "truncated"},
      {"content table dropped",
       [](const QString& p, qint64) {
         Database db = Database::open(p);
         db.deleteTable(QStringLiteral("nr"));
         db.close();
       },
       "nr"},
      {"random bytes",
       [](const QString& p, qint64) {
         QByteArray bytes(8192, Qt::Uninitialized);
         std::mt19937 random(11);
         for (char& c : bytes) c = char(random());
         QFile file(p);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(bytes);
       },
       "unknown file format"},
  };
  const QString whole = goodLibrary(QStringLiteral("原书库.ebl"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = path(QString::fromUtf8(c.name)) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString library = folder + QStringLiteral("坏书库.ebl");
    ASSERT_TRUE(QFile::copy(whole, library));
    c.damage(library, QFileInfo(library).size());
    const auto before = folderBytes(folder);

    EXPECT_TRUE(openFailure(library).contains(QLatin1String(c.message), Qt::CaseInsensitive))
        << openFailure(library).toStdString();
    ctreebook store;
    EXPECT_FALSE(store.openDB(library));
    EXPECT_FALSE(store.openOK());
    store.closeDB();
    EXPECT_FALSE(ctreebook().isVORNFile(library));

    EXPECT_EQ(folderBytes(folder), before) << "opening changed the files on disk";
  }
}

// The damage above is what fails: the same library left whole opens.
TEST_F(BadLibraryFileTest, TheWholeLibraryOpens) {
  const QString library = goodLibrary(QStringLiteral("好书库.ebl"));
  EXPECT_EQ(openFailure(library), QString());
  ctreebook store;
  EXPECT_TRUE(store.openDB(library));
  EXPECT_TRUE(store.isVORNFile(library));
}

}  // namespace
