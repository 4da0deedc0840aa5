/*
 * Exercises the dialogs that ask for a class's or the library's password or change it, and the
 * opening of a tree node that depends on them. A ScriptedPrompter stands in for the user: it gives
 * the queued answers in order and records the titles it was asked with. A store remembers an
 * accepted password until it is closed, so tests reopen the library whenever a question must be
 * asked again. Failures go to a log file that each test opens for itself, and the last test
 * searches both that log and the library file for typed passwords.
 */
#include "store/password_prompts.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "foundation/mod_ui_log.h"
#include "tests/store/library_fixture.h"
#include "tests/support/crafted_sql.h"
#include "tests/support/scripted_prompter.h"
#include "toolkit/core/keyed_icon_list.h"
#include "toolkit/tree_view.h"

namespace {

using testsupport::ScriptedPrompter;
using Change = ScriptedPrompter::PasswordChange;

const QString kCancelled = QStringLiteral("Password is not right or Cancelled!");

// Root 1 > class 2 ("Poems", seven books of 20,000 bytes in all) and class 10
// ("Empty"); root > book 11.
class PasswordPromptsTest : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    addClass(2, 1, "Poems");
    // Ids 3 to 8 have 3000 bytes each and id 9 has 2000: 6 × 3000 + 2000 = 20000, the size
    // expected when the class is expanded.
    for (qint32 id = 3; id <= 9; ++id)
      addBook(id, 2, QStringLiteral("Poem %1").arg(id), "txt", id == 9 ? 2000 : 3000);
    addClass(10, 1, "Empty");
    addBook(11, 1, "Loose");
    logFile = path("log.txt");
    ModUI::openLog(logFile);
  }
  void TearDown() override {
    // The log is global and its file belongs to this test, so it is closed before the base fixture
    // is torn down.
    ModUI::closeLog();
    LibraryTest::TearDown();
  }

  // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
  void setPassword(qint32 id, const QString& password) {
    ASSERT_TRUE(book.putPasswd(password, id));
  }
  // The library as a program that just opened it: nothing accepted yet.
  void reopen() {
    book.closeDB();
    ASSERT_TRUE(book.openDB(lib));
  }
  // The id is taken by value, because checkRSpassword may write to the one it is given, as it does
  // when 0 becomes 1 for the root.
  bool check(qint32 id, const QString& title = QString()) {
    return ModPublic::checkRSpassword(book, id, title);
  }
  bool change(qint32 id, const QString& title = QString()) {
    return ModPublic::changeRSpassword(book, id, title);
  }
  bool needsNoDialog(qint32 id) {
    // It takes effect by being constructed, since nothing passes it to check. It has no answers
    // queued, and it may be created while another prompter is still alive, as the test of typed
    // passwords does.
    ScriptedPrompter silent;
    return check(id) && silent.prompts().isEmpty();
  }
  QByteArray log() { return readFile(logFile); }

  QString logFile;
};

TEST_F(PasswordPromptsTest, NothingIsAskedWithoutAPasswordOrOnceItWasAccepted) {
  EXPECT_TRUE(needsNoDialog(1)) << "a library without a password";
  EXPECT_TRUE(needsNoDialog(2));
  setPassword(2, "Lotus");
  // Setting a password with putPasswd does not unlock the class, so it is marked as accepted here.
  book.setPasswdCheckOK(2);
  EXPECT_TRUE(needsNoDialog(2)) << "a class already unlocked";
  EXPECT_TRUE(log().isEmpty());
}

TEST_F(PasswordPromptsTest, TheTypedPasswordIsAcceptedTrimmedAndInItsOwnCapitals) {
  setPassword(2, "Lotus");
  // Spaces around the password are dropped but a tab is not: "  Lotus " is accepted and "\tLotus"
  // refused. Letter case has to match.
  const struct {
    ScriptedPrompter::Answer typed;
    bool accepted;
  } cases[] = {{QStringLiteral("lotus"), false},   {QStringLiteral("LOTUS"), false},
               {QStringLiteral(""), false},        {ScriptedPrompter::Cancel{}, false},
               {QStringLiteral("   "), false},     {QStringLiteral("\tLotus"), false},
               {QStringLiteral("  Lotus "), true}, {QStringLiteral("Lotus"), true}};
  for (const auto& c : cases) {
    // Without this, a password accepted in one round would be remembered in the next and nothing
    // would be asked.
    reopen();
    ScriptedPrompter p;
    p.answer(c.typed);
    EXPECT_EQ(check(2, "Open Poems"), c.accepted);
    EXPECT_EQ(p.prompts(), QStringList{"Open Poems"}) << "asked once, with the caller's title";
    // Book 3 lies in class 2, so it is locked exactly as long as the answer was refused.
    EXPECT_EQ(book.isLocked(3), !c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(needsNoDialog(2)) << "remembered while the library is open";
    }
  }
}

TEST_F(PasswordPromptsTest, AClassWithTheBitButNoVerifierOpensForNothingTyped) {
  setPassword(2, "Lotus");
  auto rs = book.nrRS();
  rs.setIndex("primaryKey");
  rs.seek("=", 2);
  ASSERT_FALSE(rs.noMatch());
  // Removes the row that holds the class's verifier and leaves the attribute bit set. With nothing
  // to compare against, even the right password is refused.
  rs.deleteRow();
  for (const ScriptedPrompter::Answer& typed :
       {ScriptedPrompter::Answer(QStringLiteral("")),
        ScriptedPrompter::Answer(ScriptedPrompter::Cancel{}),
        ScriptedPrompter::Answer(QStringLiteral("Lotus"))}) {
    ScriptedPrompter p;
    p.answer(typed);
    EXPECT_FALSE(check(2));
    EXPECT_TRUE(p.done());
  }
}

TEST_F(PasswordPromptsTest, DefaultTitlesNameTheLibraryFileAndIdZeroIsTheRoot) {
  setPassword(1, "Root");
  reopen();
  ScriptedPrompter p;
  p.answer(QStringLiteral("Root")).answer(Change{"Root", "Other"});
  // A local variable and the direct call are needed here, as the check and change helpers would
  // hide that the id is rewritten from 0 to 1.
  qint32 id = 0;
  EXPECT_TRUE(ModPublic::checkRSpassword(book, id, QString()));
  EXPECT_EQ(id, 1);
  id = 0;
  EXPECT_TRUE(ModPublic::changeRSpassword(book, id, QString()));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(p.prompts(), QStringList({"Please Enter Password for Library Books.ebl",
                                      "Change Password for Books.ebl"}));
  EXPECT_TRUE(book.verifyPasswd(1, "Other"));
}

TEST_F(PasswordPromptsTest, ChangingSetsReplacesAndRemovesThePassword) {
  {
    ScriptedPrompter p;
    p.answer(Change{"", "Lotus 莲"});
    EXPECT_TRUE(change(2, "Set"));
    EXPECT_EQ(p.oldPasswordChecks(), std::vector<bool>{true}) << "no password: the old box empty";
  }
  reopen();
  {
    ScriptedPrompter p;
    p.answer(Change{"lotus 莲", "Other"}).answer(ScriptedPrompter::Cancel{});
    EXPECT_FALSE(change(2)) << "a wrong old password: the user gave up";
    EXPECT_FALSE(change(2)) << "Cancel";
    // Two changes were asked for but only one check is recorded: Cancel never compares the old
    // password.
    EXPECT_EQ(p.oldPasswordChecks(), std::vector<bool>{false});
    EXPECT_TRUE(book.verifyPasswd(2, "Lotus 莲")) << "left unchanged";
    EXPECT_TRUE(book.isLocked(3));
  }
  {
    ScriptedPrompter p;
    p.answer(Change{"Lotus 莲", ""});
    EXPECT_TRUE(change(2)) << "both new boxes empty remove the password";
  }
  // After reopening, nothing remembered can hide a password that is still stored, so silence here
  // means it was really removed.
  reopen();
  EXPECT_TRUE(needsNoDialog(2));
  EXPECT_EQ(book.attrByid(2) & ctreebook::attrPasswd, 0);
  EXPECT_TRUE(log().isEmpty());
}

// Whoever set or changed a password reads on under the class on this store;
// the library opened again asks for it.
TEST_F(PasswordPromptsTest, APasswordSetOrChangedCountsAsGivenOnThisStore) {
  // The second round starts from the password that the first one set. Reopening in between locks
  // the class again, which does not stop a change made with the right old password.
  for (const Change& typed : {Change{"", "Lotus"}, Change{"Lotus", "Other"}}) {
    ScriptedPrompter p;
    p.answer(typed);
    ASSERT_TRUE(change(2));
    EXPECT_FALSE(book.isLocked(3));
    EXPECT_TRUE(needsNoDialog(2));
    reopen();
    EXPECT_TRUE(book.isLocked(3));
  }
  auto other = std::make_unique<ctreebook>();
  ASSERT_TRUE(other->openDB(lib));
  EXPECT_TRUE(other->isLocked(3)) << "another store has not given it";
}

TEST_F(PasswordPromptsTest, ABookOrAMissingRowIsNeverAskedToChange) {
  ScriptedPrompter silent;
  EXPECT_FALSE(change(11));
  EXPECT_FALSE(change(999));
  EXPECT_TRUE(silent.prompts().isEmpty());
}

TEST_F(PasswordPromptsTest, AStoreFailureIsLoggedUnderThePromptsNameWithoutWhatWasTyped) {
  setPassword(2, "Lotus");
  reopen();
  // Without the nr table the stored verifier cannot be read, so both calls fail in the store and
  // not because of a wrong password.
  ASSERT_EQ(testsupport::craftSql(lib, "ALTER TABLE nr RENAME TO gone"), "");
  ScriptedPrompter p;
  p.answer(QStringLiteral("Lotus")).answer(Change{"Lotus", "Other"});
  EXPECT_FALSE(check(2));
  EXPECT_FALSE(change(2));
  const QList<QByteArray> lines = log().split('\n');
  // Two lines, each closed by a line break, split into three pieces; the last one is empty.
  ASSERT_EQ(lines.size(), 3) << log().constData();
  EXPECT_TRUE(lines[0].startsWith("checkRSpassword: verifyPasswd: ")) << lines[0].constData();
  EXPECT_TRUE(lines[1].startsWith("changeRSpassword: verifyOldPasswd: ")) << lines[1].constData();
  EXPECT_FALSE(log().contains("Lotus") || log().contains("Other"));
}

// A tree showing the library node and its classes, as the windows show it
// before a class is opened.
class ExpandSelectedTest : public PasswordPromptsTest {
 protected:
  void SetUp() override {
    PasswordPromptsTest::SetUp();
    useShellImageLists(small, large);
    // The tree is given its image list first, then the library node, then the classes under "1id",
    // which must exist by then.
    tree.setImageList(&small);
    ASSERT_TRUE(book.book2TVWzlx(tree));
    ASSERT_TRUE(book.book2TVWsub(tree, "1id", false));
  }
  QString expand(const QString& key, bool dofiles = true) {
    return ModPublic::expandSelectedID(book, tree, key, dofiles);
  }

  toolkit::KeyedIconList small, large;
  toolkit::TreeView tree;
};

TEST_F(ExpandSelectedTest, ALockedClassOpensWithItsPasswordAndReportsItsBooks) {
  setPassword(2, "Lotus");
  reopen();
  ScriptedPrompter p;
  p.answer(QStringLiteral("wrong")).answer(QStringLiteral("Lotus"));
  // A wrong password gives the message as the result and leaves the node without children, so the
  // next call asks again.
  EXPECT_EQ(expand("2id"), kCancelled);
  EXPECT_EQ(tree.find("2id")->children(), 0);
  EXPECT_EQ(expand("2id"), "Poems/7 books(20K)");
  EXPECT_EQ(p.prompts(), QStringList(2, "Please Enter Password for Class <Poems> "));
  EXPECT_TRUE(tree.find("2id")->expanded());
  EXPECT_TRUE(tree.isEnabled());
  EXPECT_EQ(book.sizeByid(2), 20000) << "the size is kept as the class's";
  // The node already has its children, so the call ends early with an empty text. Both queued
  // answers are used up by now, and p.done() confirms it.
  EXPECT_EQ(expand("2id"), "") << "a node that shows its children: nothing asked";
  EXPECT_TRUE(p.done());
}

TEST_F(ExpandSelectedTest, ClassesOnlyWhenBooksAreLeftOut) {
  addClass(12, 2, "Inner");
  // Stored before the class is expanded. The result shows these 4096 bytes as 4K and not the 20000
  // bytes of the books, and with books left out only "Inner" is counted.
  ASSERT_TRUE(book.changeSize(2, 4096));
  ScriptedPrompter silent;
  EXPECT_EQ(expand("2id", false), "Poems/1 books(4K)") << "a stored size is used as it is";
}

TEST_F(ExpandSelectedTest, AnEmptyClassIsNeitherExpandedNorReported) {
  setPassword(10, "e");
  ScriptedPrompter p;
  p.answer(QStringLiteral("e"));
  // The password is accepted, but nothing lies below the class. The empty text here is no failure,
  // which is why the log must stay empty.
  EXPECT_EQ(expand("10id"), "");
  EXPECT_FALSE(tree.find("10id")->expanded());
  EXPECT_EQ(tree.find("10id")->children(), 0);
  EXPECT_TRUE(tree.isEnabled());
  EXPECT_TRUE(log().isEmpty());
}

TEST_F(ExpandSelectedTest, AnUnknownKeyIsLoggedAndGivesAnEmptyText) {
  ScriptedPrompter silent;
  EXPECT_EQ(expand("77id"), "");
  EXPECT_EQ(expand("0id"), "") << "the root's key names no node here";
  // Compared as a whole, so each failed call must add exactly one line and nothing else.
  EXPECT_EQ(log(),
            "expandSelectedID: Element not found\r\nexpandSelectedID: Element not found\r\n");
  EXPECT_TRUE(silent.prompts().isEmpty());
}

// Whether `text` holds `bytes` as they are, in hexadecimal (as the sqlite3
// tool writes blobs) or in base64.
bool mentions(const QByteArray& text, const QByteArray& bytes) {
  return text.contains(bytes) || text.contains(bytes.toHex()) ||
         text.contains(bytes.toHex().toUpper()) || text.contains(bytes.toBase64());
}

// Every byte the stock sqlite3 tool reads from the library, as text.
QByteArray sqliteDump(const QString& lib) {
  QProcess tool;
  tool.start(QStringLiteral("sqlite3"), {lib, QStringLiteral(".dump")});
  // A tool that does not start, takes over a minute or reports an error gives an empty result.
  // Callers must check for that, because a search for passwords in an empty text would pass
  // without proving anything.
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return tool.readAllStandardOutput();
}

TEST_F(PasswordPromptsTest, TheFileAndTheLogHoldNoPasswordSetChangedOrRemovedByThePrompts) {
  if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
    GTEST_SKIP() << "the sqlite3 tool is not installed";
  // Letters outside ASCII make the UTF-8 and UTF-16 forms differ, so each has to be searched for
  // separately below.
  const QString first = QStringLiteral("Erste密码"), second = QStringLiteral("Zweite口令");
  {
    ScriptedPrompter p;
    p.answer(Change{"", first}).answer(first).answer(Change{first, second});
    ASSERT_TRUE(change(2));
    // Closes and opens the library so that the check really asks and the typed password passes
    // through the dialog.
    reopen();
    ASSERT_TRUE(check(2));
    ASSERT_TRUE(change(2));
  }
  book.closeDB();
  const QByteArray withPassword = sqliteDump(lib);
  ASSERT_FALSE(withPassword.isEmpty());
  EXPECT_TRUE(mentions(withPassword, "pbkdf2")) << "the verifier is what the file keeps";
  ASSERT_TRUE(book.openDB(lib));
  {
    ScriptedPrompter p;
    p.answer(Change{second, ""});
    ASSERT_TRUE(change(2));
  }
  book.closeDB();
  const QByteArray removed = sqliteDump(lib);
  ASSERT_FALSE(removed.isEmpty());
  // Removing the password must also take its verifier out of the file, not just clear the
  // attribute bit.
  EXPECT_FALSE(mentions(removed, "pbkdf2"));
  for (const QString& password : {first, second}) {
    // QString keeps two bytes for each unit, so the length in bytes is twice size().
    const QByteArray utf16(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
    for (const QByteArray& text : {withPassword, removed, log()}) {
      EXPECT_FALSE(mentions(text, password.toUtf8()));
      EXPECT_FALSE(mentions(text, utf16));
    }
  }
  ASSERT_TRUE(book.openDB(lib));
}

}  // namespace
