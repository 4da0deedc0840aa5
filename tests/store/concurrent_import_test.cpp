// Two programs importing folders into one library at the same time: every
// book of both lands, each under its own id.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/dao/database.h"
#include "store/ctreebook.h"
#include "tests/support/crafted_sql.h"
#include "tests/support/temp_dir.h"

namespace {

const char kChildLibrary[] = "VORN_IMPORT_CHILD_LIBRARY";
const char kChildFolder[] = "VORN_IMPORT_CHILD_FOLDER";
constexpr int kFilesPerFolder = 1000;
constexpr int kRounds = 20;

// The importing program: this test program started again by the test below.
TEST(ConcurrentImportChild, ImportFolder) {
  // An ordinary run of the whole program sets no library variable, so the value is empty and this
  // test passes without doing anything.
  const QString library = qEnvironmentVariable(kChildLibrary);
  if (library.isEmpty()) return;
  ctreebook book;
  ASSERT_TRUE(book.openDB(library));
  // A count other than 1000 fails the child's test, which the test below sees as a non-zero exit
  // code.
  EXPECT_EQ(book.insertOrUpdateDirs(qEnvironmentVariable(kChildFolder), "*", 1), kFilesPerFolder);
  book.closeDB();
}

class ConcurrentImportTest : public testsupport::TempDirTest {
 protected:
  void startImport(QProcess& child, const QString& library, const QString& folder) {
    // setProcessEnvironment replaces the child's whole environment, so the two variables are added
    // to a copy of the current one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildLibrary, library);
    env.insert(kChildFolder, folder);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter names just the child test; without it the new process would run the parent test
    // too and start further processes.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ConcurrentImportChild.ImportFolder"});
  }

  // Counts the rows with path 0, the books. The classes made for the two folders stay out, so 2000
  // is the exact total expected.
  static qint64 books(const QString& library) {
    platform::dao::Database db = platform::dao::Database::open(library);
    platform::dao::Recordset rs = db.openSql("SELECT count(*) FROM tree WHERE path = 0");
    const qint64 n = rs.field(0).toLongLong();
    db.close();
    return n;
  }
};

TEST_F(ConcurrentImportTest, TwoProgramsImportingAtOnceLoseNothing) {
  for (const char* folder : {"first", "second"}) {
    for (int i = 0; i < kFilesPerFolder; ++i)
      writeFile(QString("%1/f%2.txt").arg(folder).arg(i), QByteArray::number(i));
  }
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    // Each round needs its own file: in a used library the books of the round before would spoil
    // the count.
    const QString library = path(QString("round%1.ebl").arg(round));
    ctreebook book;
    ASSERT_TRUE(book.createBookMDB(library));
    QProcess first;
    QProcess second;
    startImport(first, library, path("first"));
    // Both are started before either is waited for; otherwise the imports would run one after the
    // other and not compete.
    startImport(second, library, path("second"));
    for (QProcess* child : {&first, &second}) {
      ASSERT_TRUE(child->waitForFinished(60000));
      EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(books(library), 2 * kFilesPerFolder);
  }
}

}  // namespace

namespace {

// A folder that does not exist makes no class; a class that cannot be added
// is reported with the reason, and nothing is stored under parent 0.
TEST_F(ConcurrentImportTest, FailedClassIsReportedAndNeverAParent) {
  const QString library = path("lib.ebl");
  ctreebook book;
  ASSERT_TRUE(book.createBookMDB(library));
  // The trigger refuses a single title; its text 'not here' must turn up in the message checked
  // below.
  ASSERT_EQ(testsupport::craftSql(library,
                                  "CREATE TRIGGER refuse BEFORE INSERT ON tree WHEN "
                                  "new.bt='refused' BEGIN SELECT RAISE(ABORT,'not here'); END;"),
            "");
  writeFile("refused/a.txt", "a");
  ASSERT_TRUE(book.openDB(library));
  std::vector<QString> messages;
  const auto onShowMsg =
      book.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages.push_back(text); });

  EXPECT_EQ(book.insertOrUpdateDirs(path("missing"), "*", 1), 0);
  EXPECT_EQ(book.findPidPath(1, "missing"), 0);
  EXPECT_EQ(messages, std::vector<QString>{"The folder <" + path("missing") + "> does not exist."});

  messages.clear();
  EXPECT_EQ(book.insertOrUpdateDirs(path("refused"), "*", 1), 0);
  // One message, for the class: the file a.txt inside the folder gets none of its own.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith("<refused> was not stored: ")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("not here")) << messages[0].toStdString();
  EXPECT_EQ(book.countPid(0, true), 0);
  // The one row left is the root class, id 1, that the new library came with.
  EXPECT_EQ(book.treeRecCount(), 1);
  book.closeDB();
}

}  // namespace
