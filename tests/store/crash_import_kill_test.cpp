// A program killed in the middle of a folder import must leave a library
// that opens, is sound, and holds every book it reported stored.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "tests/support/temp_dir.h"

namespace {

const char kLibraryVar[] = "VORN_CRASH_IMPORT_LIBRARY";
const char kFolderVar[] = "VORN_CRASH_IMPORT_FOLDER";
const QByteArray kStoredPrefix = "stored\t";

// One value of an SQL query, through a connection of its own.
QString queryValue(const QString& library, const char* sql) {
  sqlite3* db = nullptr;
  QString value;
  if (sqlite3_open_v2(QFile::encodeName(library).constData(), &db, SQLITE_OPEN_READWRITE,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    } else {
      value = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close_v2(db);
  return value;
}

class CrashImportTest : public testsupport::TempDirTest {
 protected:
  // Texts in UTF-8 and GB18030 from 1 KB to 300 KB and binary files;
  // enough files that the import is still writing when the child is killed.
  QString writeFolder() {
    std::mt19937 random(7);
    const QString phrases[] = {QStringLiteral("春眠不觉晓，处处闻啼鸟。"),
                               QStringLiteral("The library keeps every byte. "),
                               QStringLiteral("第一章 总则\r\n")};
    // Ten folders three levels deep; few files a folder keep the import fast.
    QStringList folders{QStringLiteral("导入")};
    for (int a = 1; a <= 3; ++a) {
      const QString branch = QStringLiteral("导入/文学%1").arg(a);
      folders << branch << branch + QStringLiteral("/诗词1") << branch + QStringLiteral("/诗词2");
    }
    for (int i = 0; i < 240; ++i) {
      std::uniform_int_distribution<int> size(1024, i % 40 == 0 ? 300 * 1024 : 24 * 1024);
      QByteArray bytes;
      QString name;
      if (i % 3 == 2) {
        bytes.resize(size(random));
        for (char& c : bytes) c = char(random());
        name = QStringLiteral("数据%1.dat").arg(i);
      } else {
        QString text;
        while (text.size() * 2 < size(random)) text += phrases[random() % 3];
        bytes = i % 3 == 0 ? text.toUtf8() : platform::text::encodeGb18030(text);
        name = QStringLiteral("文章%1.txt").arg(i);
      }
      writeFile(folders[i % folders.size()] + QLatin1Char('/') + name, bytes);
    }
    return path(QStringLiteral("导入"));
  }

  // Runs the import in a child, kills it once it reported `killAfter`
  // books, and answers every book it reported (full paths).
  QStringList importAndKill(const QString& library, const QString& folder, int killAfter) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kLibraryVar), library);
    env.insert(QString::fromLatin1(kFolderVar), folder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CrashImportChild.*")});
    EXPECT_TRUE(child.waitForStarted());
    QStringList reported;
    auto takeLines = [&] {
      while (child.canReadLine()) {
        const QByteArray line = child.readLine().chopped(1);
        if (line.startsWith(kStoredPrefix)) {
          reported << QString::fromUtf8(line.mid(kStoredPrefix.size()));
        }
      }
    };
    while (reported.size() < killAfter && child.state() == QProcess::Running) {
      child.waitForReadyRead(1000);
      takeLines();
    }
    child.kill();  // SIGKILL
    child.waitForFinished(30'000);
    takeLines();
    return reported;
  }

  // Every book of the library by its path below the test folder
  // ("导入/文学/文章1.txt"), from its classes, title and format.
  static QHash<QString, qint32> booksByPath(ctreebook& store) {
    QHash<QString, qint32> books;
    std::vector<std::pair<qint32, QString>> classes{{1, QString()}};
    while (!classes.empty()) {
      const auto [pid, prefix] = classes.back();
      classes.pop_back();
      IdArray dirs, files;
      qint32 dn = 0, fn = 0;
      store.getAllSubID(pid, dirs, files, dn, fn);
      for (qint32 i = 1; i <= dn; ++i)
        classes.emplace_back(dirs[i], prefix + store.BTByID(dirs[i]) + '/');
      for (qint32 i = 1; i <= fn; ++i) {
        books.insert(prefix + store.BTByID(files[i]) + '.' + store.gsByid(files[i]), files[i]);
      }
    }
    return books;
  }
};

// Run in a child process by KilledImportKeepsEveryReportedBook; does nothing
// in an ordinary run. Prints one line per book stored.
TEST(CrashImportChild, ImportsAFolderReportingEachBook) {
  const QString library = qEnvironmentVariable(kLibraryVar);
  if (library.isEmpty()) return;
  ctreebook store;
  ASSERT_TRUE(store.openDB(library));
  const auto onShowMsg = store.showMsg.subscribe([](qint32, const QString& text, bool&) {
    const QString prefix = QStringLiteral("Importing: ");
    if (!text.startsWith(prefix)) return;
    std::fprintf(stdout, "%s%s\n", kStoredPrefix.constData(),
                 text.mid(prefix.size()).toUtf8().constData());
    std::fflush(stdout);
  });
  store.insertOrUpdateDirs(qEnvironmentVariable(kFolderVar), QStringLiteral("*"), 1);
}

TEST_F(CrashImportTest, KilledImportKeepsEveryReportedBook) {
  const QString folder = writeFolder();
  for (const int killAfter : {1, 20, 90}) {
    SCOPED_TRACE(killAfter);
    const QString library = path(QStringLiteral("killed%1.ebl").arg(killAfter));
    ASSERT_TRUE(ctreebook().createBookMDB(library));

    const QStringList reported = importAndKill(library, folder, killAfter);
    ASSERT_GE(reported.size(), killAfter) << "the child ended before it reported enough books";

    ctreebook store;
    ASSERT_TRUE(store.openDB(library));
    EXPECT_EQ(queryValue(library, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(queryValue(library,
                         "SELECT count(*) FROM \"tree\" WHERE \"path\" = 0 AND "
                         "\"id\" NOT IN (SELECT \"id\" FROM \"nr\")"),
              QStringLiteral("0"))
        << "a book has a tree row without its content row";
    const QHash<QString, qint32> books = booksByPath(store);
    for (const QString& file : reported) {
      const qint32 id = books.value(QDir(dir()).relativeFilePath(file));
      ASSERT_NE(id, 0) << file.toStdString();
      QByteArray stored;
      store.getNR(id, stored);
      EXPECT_EQ(stored, readFile(file)) << file.toStdString();
    }
  }
}

}  // namespace
