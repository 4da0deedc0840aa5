/*
 * Runs the answer store on a real database file in a temporary directory, then checks the
 * functions that normalise answers and turn counts into a score and a grade. The usual path is
 * open() with a library title, answers() for an indexed recordset on that table,
 * saveAnswerRecord() with a record from question(), and a check through dayAnswers(), rows() or
 * the bytes of the file. openAnswerDB() is given no directory, so the application path must be set
 * before the first open.
 */
#include "study/answer_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "foundation/cls_file_path.h"
#include "platform/dao/sql_name.h"
#include "platform/locations.h"
#include "study/question_document.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_lock.h"

namespace study {
namespace {

using platform::dao::Database;
using platform::dao::DataType;
using platform::dao::Recordset;

class AnswerDatabaseTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    // The base goes first, because path() below builds on the temporary directory.
    TempDirTest::SetUp();
    platform::locations::setAppPath(path(QStringLiteral("app/")));
    // Just the folder is made, not the database, so the first open() of a test also covers
    // creating the file.
    QDir().mkpath(path(QStringLiteral("app")));
  }
  void TearDown() override { platform::locations::setAppPath(QString()); }

  // Opening a title also creates its table when it is missing. A failure is recorded with its
  // reason but does not end the test, so the caller still receives the Database, open or not.
  static Database open(const QString& table) {
    QString failure;
    Database db = ModTKtest::openAnswerDB(table, &failure);
    EXPECT_TRUE(db.isOpen()) << failure.toStdString();
    return db;
  }
  // With the index set, seek() takes a qid and a qbookid. The tests here hand saveAnswerRecord() a
  // recordset prepared this way.
  static Recordset answers(Database& db, const QString& table) {
    Recordset rs = db.openRecordset(table);
    rs.setIndex(ModTKtest::kAnswerIndex);
    return rs;
  }
  // The right answer is fixed and rn is given by hand, so nothing is compared here: a text such as
  // "other book" can go with rn 1.
  static QuestionRecord question(qint32 qid, qint32 bookId, const QString& answer, quint8 rn) {
    QuestionRecord r;
    r.qid = qid;
    r.qbookid = bookId;
    r.rightAnswer = QStringLiteral("a");
    r.yourAnswer = answer;
    r.rn = rn;
    return r;
  }
  // Counts the rows of all days, unlike dayAnswers(). The name is quoted because a title may hold
  // quotes, blanks or a semicolon.
  static int rows(Database& db, const QString& table) {
    return db
        .selectRows(
            QStringLiteral("SELECT count(*) FROM %1").arg(platform::dao::quoteId(table)))[0][0]
        .toInt();
  }
};

TEST_F(AnswerDatabaseTest, TheFileIsCreatedWithTheFirstLibrarysTable) {
  Database db = open(QStringLiteral("Physics"));
  EXPECT_EQ(db.path(), path(QStringLiteral("app/qanwser.mdb")));
  EXPECT_EQ(db.locale(), QStringLiteral(";LANGID=0x0804;CP=936;COUNTRY=0"));
  // Made as "Physics" and looked up as "physics": table names match without regard to case.
  const auto def = db.tableDef(QStringLiteral("physics"));
  ASSERT_TRUE(def);
  QStringList names;
  for (const auto& f : def->fields) names << f.name;
  EXPECT_EQ(names,
            QStringList({"id", "qid", "qbookid", "rightanswer", "youranswer", "rn", "adate"}));
  EXPECT_TRUE(def->field("id")->autoIncrement);
  EXPECT_EQ(def->field("rn")->type, DataType::Byte);
  EXPECT_EQ(def->field("youranswer")->type, DataType::Memo);
  EXPECT_TRUE(def->field("rightanswer")->allowZeroLength);
  const auto* index = def->index(QStringLiteral("primaryKey"));
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(index->primary && index->unique);
  // The key is the pair and not the id. One qid may stand in two books, but one qid in one book
  // has a single row.
  EXPECT_EQ(index->fieldNames(), QStringList({"qid", "qbookid"}));
  QStringList properties;
  for (const auto& p : db.properties(QStringLiteral("Physics"))) properties << p.name;
  EXPECT_EQ(properties, QStringList({"QuillmoorLibID", "QuillmoorLibDT", "VORNuser", "VORNpassword",
                                     "VORNtableType"}));
  EXPECT_EQ(db.property("Physics", "QuillmoorLibID").toInt(), 9018);
  // The property holds the day the table was made, with midnight as its time.
  EXPECT_EQ(db.property("Physics", "QuillmoorLibDT").toDateTime(),
            QDateTime(QDate::currentDate(), QTime(0, 0)));
  EXPECT_EQ(db.property("Physics", "VORNuser").toString(), "vornUser");
  EXPECT_EQ(db.property("Physics", "VORNpassword").toString(), "zyqhWrmtkebo");
  EXPECT_EQ(db.property("Physics", "VORNtableType").toInt(), 91);

  // A new row holds the defaults.
  Recordset rs = answers(db, "Physics");
  rs.addNew();
  rs.update();
  // The table holds no other row, so the first one is the one just added with no field set.
  rs.moveFirst();
  // A null and an empty QString compare equal, so this accepts either.
  EXPECT_EQ(rs.field("rightanswer").toString(), QString());
  EXPECT_EQ(rs.field("rn").toInt(), 0);
  EXPECT_EQ(rs.field("adate").toInt(), 0);
}

// Each block ends its recordset and connection before the next library is opened, so the later
// checks read what reached the file.
TEST_F(AnswerDatabaseTest, LibrariesKeepTheirOwnTablesAndASharedTitleSharesOne) {
  {
    Database db = open(QStringLiteral("first"));
    Recordset rs = answers(db, "first");
    saveAnswerRecord(question(1, 7, "a", 1), rs, 20260101);
  }
  {
    Database db = open(QStringLiteral("second"));
    EXPECT_TRUE(ModTKtest::answerTableExists(db, "FIRST"));
    EXPECT_TRUE(ModTKtest::answerTableExists(db, "second"));
  }
  // The first library again, by another case: its table and row stay.
  Database db = open(QStringLiteral("First"));
  // "First" finds the table made as "first": its one row is still there, and there are two tables
  // in all, not three.
  EXPECT_EQ(rows(db, "first"), 1);
  EXPECT_EQ(db.tableDefs().size(), 2U);

  // Two libraries of one file title in two folders name one table.
  const clsFilePath paths;
  EXPECT_EQ(paths.getFileTitleName(QStringLiteral("/a/12_bank.ebl")),
            paths.getFileTitleName(QStringLiteral("/b/12_bank.ebl")));
  EXPECT_EQ(paths.getFileTitleName(QStringLiteral("/b/12_bank.ebl")), QStringLiteral("12_bank"));
}

TEST_F(AnswerDatabaseTest, CreatingATableThatExistsChangesNothingUnlessReplaced) {
  Database db = open(QStringLiteral("bank"));
  Recordset rs = answers(db, "bank");
  saveAnswerRecord(question(1, 2, "a", 1), rs, 20260101);
  // Closed first, so that no recordset is open on the table when it is replaced.
  rs.close();
  QString failure;
  // A table that differs only in case counts as existing. Without the replace flag the call
  // returns false and the row stays; with it the table is made anew and empty, still as the only
  // one.
  EXPECT_FALSE(ModTKtest::createAnswerTable(db, "BANK", false, &failure));
  EXPECT_EQ(rows(db, "bank"), 1);
  EXPECT_TRUE(ModTKtest::createAnswerTable(db, "BANK", true, &failure));
  EXPECT_EQ(rows(db, "bank"), 0);
  EXPECT_EQ(db.tableDefs().size(), 1U);
}

// Question 3 of book 10 is saved on the 1st and again on the 2nd, which changes its row instead of
// adding one. Question 3 of book 11 has a key of its own, so two rows remain and the 1st keeps
// just "other book".
TEST_F(AnswerDatabaseTest, AQuestionAnsweredAgainKeepsOneRowWithTheLaterDay) {
  Database db = open(QStringLiteral("bank"));
  Recordset rs = answers(db, "bank");
  saveAnswerRecord(question(3, 10, "Wrong", 0), rs, 20260101);
  saveAnswerRecord(question(3, 11, "other book", 1), rs, 20260101);
  saveAnswerRecord(question(3, 10, "A", 1), rs, 20260102);
  EXPECT_EQ(rows(db, "bank"), 2);
  const auto yesterday = dayAnswers(db, "bank", 20260101);
  ASSERT_EQ(yesterday.size(), 1U);
  EXPECT_EQ(yesterday[0].yourAnswer, "other book");
  const auto today = dayAnswers(db, "bank", 20260102);
  ASSERT_EQ(today.size(), 1U);
  EXPECT_EQ(today[0].qid, 3);
  // The stored text is the answer as given; its capital is not normalised away.
  EXPECT_EQ(today[0].yourAnswer, "A");
  EXPECT_TRUE(today[0].right);
}

// Rows are saved as (5,1), (2,9), (2,3) and come back as (2,3), (2,9), (5,1): by qid first, then
// by qbookid.
TEST_F(AnswerDatabaseTest, ADaysRowsComeInQuestionOrderWithNullsAsEmptyText) {
  Database db = open(QStringLiteral("bank"));
  Recordset rs = answers(db, "bank");
  saveAnswerRecord(question(5, 1, " e ", 0), rs, 20260301);
  saveAnswerRecord(question(2, 9, "b", 1), rs, 20260301);
  saveAnswerRecord(question(2, 3, "c", 1), rs, 20260301);
  // Written past saveAnswerRecord() to put a real NULL in the column.
  db.execute(QStringLiteral("UPDATE \"bank\" SET youranswer = NULL WHERE qid = 5"));
  const auto day = dayAnswers(db, "bank", 20260301);
  ASSERT_EQ(day.size(), 3U);
  EXPECT_EQ(day[0].yourAnswer, "c");
  EXPECT_EQ(day[1].yourAnswer, "b");
  EXPECT_EQ(day[2].qid, 5);
  EXPECT_EQ(day[2].yourAnswer, QString());
  EXPECT_FALSE(day[2].right);
  EXPECT_TRUE(dayAnswers(db, "bank", 20260302).empty());
}

TEST_F(AnswerDatabaseTest, AnotherProgramWritesWhileTheTableIsOpen) {
  Database db = open(QStringLiteral("bank"));
  Recordset rs = answers(db, "bank");
  saveAnswerRecord(question(1, 1, "a", 1), rs, 20260101);
  QProcess sqlite;
  sqlite.start(QStringLiteral("sqlite3"),
               {ModTKtest::answerDBPath(),
                QStringLiteral("INSERT INTO bank(qid, qbookid, rightanswer, youranswer, rn, adate)"
                               " VALUES (2, 2, 'x', 'x', 1, 20260101);")});
  // waitForFinished() also returns false when the program could not be started, so a machine
  // without the tool skips the test.
  if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0)
    GTEST_SKIP() << "sqlite3 did not run: " << sqlite.readAllStandardError().toStdString();
  // The recordset opened before the outside insert goes on writing after it, and the seek below
  // finds the row (2, 2) that it did not write itself.
  saveAnswerRecord(question(3, 3, "c", 0), rs, 20260101);
  EXPECT_EQ(dayAnswers(db, "bank", 20260101).size(), 3U);
  rs.seek(QStringLiteral("="), 2, 2);
  EXPECT_FALSE(rs.noMatch());
}

TEST_F(AnswerDatabaseTest, AHostileTitleMakesAndSelectsItsOwnTableOnly) {
  // The title holds quotes and a statement of its own. If it went into SQL unquoted, the part
  // after the semicolon could drop table x.
  const QString hostile = QStringLiteral("a \"b\"; drop table x");
  {
    Database db = open(QStringLiteral("x"));
    Recordset rs = answers(db, "x");
    saveAnswerRecord(question(1, 1, "kept", 1), rs, 20260101);
  }
  Database db = open(hostile);
  Recordset rs = answers(db, hostile);
  saveAnswerRecord(question(1, 1, "own", 1), rs, 20260101);
  // Both tables hold a row with the key (1, 1), so a save that reached the wrong table would
  // replace "kept" or change a count.
  EXPECT_EQ(rows(db, "x"), 1);
  EXPECT_EQ(rows(db, hostile), 1);
  const auto day = dayAnswers(db, hostile, 20260101);
  ASSERT_EQ(day.size(), 1U);
  EXPECT_EQ(day[0].yourAnswer, "own");
  EXPECT_EQ(dayAnswers(db, "x", 20260101)[0].yourAnswer, "kept");
}

TEST_F(AnswerDatabaseTest, ABadFileIsReportedAndStaysByteForByte) {
  // A foreign SQLite file, and one of ours whose table lacks a field.
  const QString foreign = path(QStringLiteral("foreign.db"));
  QProcess::execute(QStringLiteral("sqlite3"),
                    {foreign, QStringLiteral("CREATE TABLE bank(qid INTEGER); INSERT INTO bank "
                                             "VALUES (1);")});
  ASSERT_TRUE(QFile::exists(foreign));
  QByteArray lacking;
  {
    const QString made = path(QStringLiteral("made.mdb"));
    // Made through Database::create(), this file passes the check of origin and fails at its
    // fields. The foreign table lacks the same fields, yet the reason given is the other program,
    // so the origin is checked first.
    Database db = Database::create(made);
    db.createTable({QStringLiteral("bank"), {{QStringLiteral("qid"), DataType::Long}}, {}, {}});
    // Closed before its bytes are read, so that the file holds the finished table.
    db.close();
    lacking = readFile(made);
  }
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* reason;
  };
  // SQLite itself takes a file of zero length for a new, empty database; openAnswerDB() has to
  // refuse it as damaged.
  const std::vector<Case> cases{
      {"random bytes", QByteArray(4096, '\x5A'), "is not a database or is damaged"},
      {"zero length", QByteArray(), "is not a database or is damaged"},
      {"a foreign database", readFile(foreign), "it was made by another program"},
      {"a table without the fields", lacking, "has no answer field 'id'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written where openAnswerDB() looks, over the file of the case before.
    const QString file = writeFile(QStringLiteral("app/qanwser.mdb"), c.bytes);
    QString failure;
    // The returned Database is a temporary and is gone before the bytes are compared.
    EXPECT_FALSE(ModTKtest::openAnswerDB(QStringLiteral("bank"), &failure).isOpen());
    EXPECT_TRUE(failure.contains(QLatin1String(c.reason))) << failure.toStdString();
    // Opening the foreign file to write would have switched its journal
    // in the header.
    EXPECT_EQ(readFile(file), c.bytes);
  }
}

TEST_F(AnswerDatabaseTest, AReadOnlyFileOpensAndRefusesTheWrite) {
  // File and table must exist beforehand, since neither could be created once writing is barred.
  open(QStringLiteral("bank")).close();
  const QByteArray before = readFile(ModTKtest::answerDBPath());
  testsupport::WriteLock lock(ModTKtest::answerDBPath());
  if (!lock.held()) GTEST_SKIP() << "the file cannot be made read-only here";
  // Opening a table that is already there needs no write, so it succeeds; the save is the first
  // step that does.
  Database db = open(QStringLiteral("bank"));
  ASSERT_TRUE(db.isOpen());
  Recordset rs = answers(db, "bank");
  EXPECT_THROW(saveAnswerRecord(question(1, 1, "a", 1), rs, 20260101), platform::Error);
  // The pending row went with the failure: a later move writes nothing.
  EXPECT_EQ(rs.editMode(), platform::dao::EditMode::None);
  EXPECT_EQ(readFile(ModTKtest::answerDBPath()), before);
}

// normalizeAnswer() has two results: it returns the form used for comparing, and it trims its
// argument in place, where case, width and inner blanks stay.
TEST(NormalizeAnswer, TheTableBlanksControlsAndCase) {
  struct Case {
    QString given;
    QString normalised;
    QString trimmed;
  };
  // Signs are replaced one by one, some by two characters: ≠ becomes <>, ≤ becomes <=. This is no
  // general folding of width: ＡＢ１２ is lower-cased to ａｂ１２ but stays full-width.
  const std::vector<Case> cases{
      {QStringLiteral("，×√＝；÷*＞＜﹥﹤﹢﹣＋－≠≤≥"), QStringLiteral(",xv=,/x><><+-+-<><=>="),
       QStringLiteral("，×√＝；÷*＞＜﹥﹤﹢﹣＋－≠≤≥")},
      {QStringLiteral("X"), QStringLiteral("x"), QStringLiteral("X")},
      {QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("V")},
      {QStringLiteral(" a b\u3000c\td\r\ne "), QStringLiteral("abcde"),
       QStringLiteral("a b\u3000c\td\r\ne")},
      {QStringLiteral("ＡＢ１２"), QStringLiteral("ａｂ１２"), QStringLiteral("ＡＢ１２")},
      {QStringLiteral("   "), QString(), QString()},
      {QStringLiteral("\U0001F600x"), QStringLiteral("\U0001F600x"), QStringLiteral("\U0001F600x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.toStdString());
    // A copy, because the call changes its argument.
    QString text = c.given;
    EXPECT_EQ(ModTKtest::normalizeAnswer(text), c.normalised);
    EXPECT_EQ(text, c.trimmed);
  }
  // Answers that compare equal.
  const std::vector<std::pair<QString, QString>> equal{
      {"≥", ">="}, {"；", "，"}, {"a b c", "abc"}, {"ABC", "abc"}, {"", "   "}, {"3×4", "3*4"}};
  // The pairs are copied for the same reason. ； and ， meet as a comma, × and * as x.
  for (auto [a, b] : equal) {
    EXPECT_EQ(ModTKtest::normalizeAnswer(a), ModTKtest::normalizeAnswer(b)) << a.toStdString();
  }
  QString fullWidth = QStringLiteral("Ａ");
  QString ascii = QStringLiteral("a");
  EXPECT_NE(ModTKtest::normalizeAnswer(fullWidth), ModTKtest::normalizeAnswer(ascii));
}

TEST(AnswerScore, CountsBeyondSixteenBitsAndGrading) {
  EXPECT_EQ(shownScore(answerScore(9, 10)), 90);
  EXPECT_EQ(shownScore(answerScore(2, 4)), 50);
  EXPECT_EQ(shownScore(answerScore(17, 19)), 89);
  EXPECT_GE(answerScore(17, 19), 80.0);
  // 328 times 100 is 32800, just past the signed sixteen-bit limit of 32767; the counts in the
  // next line pass the unsigned limit as well.
  EXPECT_EQ(shownScore(answerScore(328, 400)), 82);
  EXPECT_EQ(shownScore(answerScore(100000, 100000)), 100);
  EXPECT_EQ(shownScore(answerScore(1, 8)), 12);  // 12.5: the half goes to the even one
  // No questions at all give 0 instead of a division by zero.
  EXPECT_EQ(answerScore(0, 0), 0.0);
  // Grades go by the unrounded score.
  EXPECT_EQ(gradeMessage(answerScore(9, 10)), QStringLiteral("你的成绩优秀，恭喜你，请继续努力。"));
  EXPECT_EQ(gradeMessage(answerScore(17, 19)), QStringLiteral("你的成绩良好，请继续努力。"));
  // 89.999 would be shown as 90 but still gets the second grade, while exactly 60 is enough for
  // the third.
  EXPECT_EQ(gradeMessage(89.999), QStringLiteral("你的成绩良好，请继续努力。"));
  EXPECT_EQ(gradeMessage(60), QStringLiteral("你的成绩一般，请加油啊。"));
  EXPECT_EQ(gradeMessage(answerScore(2, 4)), QStringLiteral("你的成绩不好，加油啊。"));
  // Year times 10000 plus month times 100 plus day, so later days have larger numbers.
  EXPECT_EQ(dayNumber(QDate(2026, 3, 9)), 20260309);
}

}  // namespace
}  // namespace study
