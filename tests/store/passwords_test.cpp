/*
 * Checks how the store locks classes with passwords, from the answer given to a caller down to the
 * bytes left in the library file. A password leaves two traces, a bit in the class's tree row and
 * a verifier in the content table, while acceptance is kept by the open store and lost when it
 * closes. Tests therefore set the traces together through putPasswd or the bit alone, mark classes
 * as accepted, and ask isLocked about rows further down the tree. The last fixture opens a
 * prepared library in a second store to see which calls are refused until the password is
 * accepted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

#include "store/passwd_verifier.h"
#include "tests/store/library_fixture.h"
#include "tests/support/crafted_sql.h"

namespace {

using storetest::LibraryTest;

// Root 1 > class 2 ("Poems") > class 4 ("Old") > book 5; class 2 > book 3;
// root > class 6 ("Letters") > book 7.
class PasswordsTest : public LibraryTest {
 protected:
  // The base set-up runs first because it provides the open library the rows go into. Ids are
  // given explicitly, so the tests can name rows by plain numbers.
  void SetUp() override {
    LibraryTest::SetUp();
    addClass(2, 1, "Poems");
    addBook(3, 2, "Spring");
    addClass(4, 2, "Old");
    addBook(5, 4, "Autumn");
    addClass(6, 1, "Letters");
    addBook(7, 6, "Home");
  }

  // getPasswd takes its id by reference and may rewrite it, so the by-value parameter here lets
  // tests pass literals. The answer "ok" means nothing has to be asked, and an empty string means
  // the password is required.
  QString passwdOf(qint32 id, bool forceGet = false) { return book.getPasswd(id, forceGet); }

  // A class's verifier lives in the same table as the books' contents, under the class's id. For a
  // class, a row here therefore means that something is stored as its verifier.
  bool hasContentRow(qint32 id) {
    auto rs = book.nrRS();
    rs.setIndex("primaryKey");
    rs.seek("=", id);
    return !rs.noMatch();
  }

  // Gives the raw field without decoding. A missing row also yields an empty array, so use
  // hasContentRow to tell whether the row exists.
  QByteArray storedBytes(qint32 id) {
    auto rs = book.nrRS();
    rs.setIndex("primaryKey");
    rs.seek("=", id);
    return rs.noMatch() ? QByteArray() : rs.field("nr").toByteArray();
  }

  // Every byte the library keeps on disk, its log included, once the store
  // has let go of it.
  QByteArray libraryFileBytes() {
    // The store stays closed afterwards, so a test that goes on must call openDB again.
    book.closeDB();
    QByteArray bytes;
    // The empty suffix stands for the library file itself; the other two are the names SQLite
    // gives its write-ahead log and rollback journal.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")})
      bytes += readFile(lib + suffix);
    return bytes;
  }

  // Sets the bit without going through putPasswd, so no verifier is written. The OR keeps the
  // other attribute bits, and the id must exist because the seek is not checked.
  void setBit(qint32 id) {
    auto rs = book.myRS();
    rs.setIndex("primaryKey");
    rs.seek("=", id);
    rs.edit();
    rs.setField("attr", rs.field("attr").toInt() | ctreebook::attrPasswd);
    rs.update();
  }
};

TEST_F(PasswordsTest, AClassWithoutPasswordNeedsNothing) {
  EXPECT_EQ(passwdOf(2), "ok");
  EXPECT_EQ(passwdOf(2, true), "ok");
  // With no password set, verifyPasswd has nothing to match and refuses, while verifyOldPasswd
  // accepts just the empty string, which is the right old password for a class that has none.
  EXPECT_FALSE(book.verifyPasswd(2, "anything"));
  EXPECT_TRUE(book.verifyOldPasswd(2, ""));
  EXPECT_FALSE(book.verifyOldPasswd(2, "anything"));
  EXPECT_FALSE(book.isLocked(2));
}

TEST_F(PasswordsTest, APasswordIsAskedVerifiedAndRememberedUntilTheLibraryCloses) {
  qint32 id = 2;
  ASSERT_TRUE(book.putPasswd("Lotus", id));
  EXPECT_EQ(book.attrByid(2) & ctreebook::attrPasswd, ctreebook::attrPasswd);
  EXPECT_EQ(passwdOf(2), "") << "must be asked, and the password is never handed back";
  EXPECT_EQ(passwdOf(2, true), "");

  // The variants differ from the password by case, by a space at either end, by a missing last
  // letter, or are empty, so neither trimming nor case folding nor prefix matching may creep in.
  for (const char* wrong : {"lotus", "LOTUS", " Lotus", "Lotus ", "Lotu", ""})
    EXPECT_FALSE(book.verifyPasswd(2, wrong)) << wrong;
  EXPECT_TRUE(book.verifyPasswd(2, "Lotus"));
  EXPECT_TRUE(book.verifyOldPasswd(2, "Lotus"));
  EXPECT_FALSE(book.verifyOldPasswd(2, ""));

  // Acceptance is recorded by this separate call, which takes no password. Callers have to verify
  // first.
  book.setPasswdCheckOK(2);
  EXPECT_EQ(passwdOf(2), "ok");
  EXPECT_EQ(passwdOf(2, true), "") << "forcing still asks";

  book.closeDB();
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_EQ(passwdOf(2), "") << "reopening forgets what was accepted";
  EXPECT_TRUE(book.verifyPasswd(2, "Lotus")) << "the password survives in the file";
}

TEST_F(PasswordsTest, IdZeroStandsForTheRoot) {
  // Without an id argument the password goes to the root, as the bit on row 1 shows.
  ASSERT_TRUE(book.putPasswd("library"));
  EXPECT_NE(book.attrByid(1) & ctreebook::attrPasswd, 0);
  qint32 id = 0;
  EXPECT_EQ(book.getPasswd(id), "");
  EXPECT_EQ(id, 1);
  EXPECT_TRUE(book.verifyPasswd(0, "library"));

  id = 0;
  // The word "ok" given to putPasswd removes the password instead of setting one, so it cannot
  // serve as a password itself. The id passed as 0 comes back as 1 here too.
  EXPECT_TRUE(book.putPasswd("ok", id));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(passwdOf(1), "ok");
}

TEST_F(PasswordsTest, RemovingAPasswordClearsTheBitAndErasesTheVerifier) {
  qint32 id = 2;
  ASSERT_TRUE(book.putPasswd("first", id));
  ASSERT_TRUE(hasContentRow(2));
  EXPECT_TRUE(book.putPasswd("ok", id));
  EXPECT_EQ(book.attrByid(2) & ctreebook::attrPasswd, 0);
  // Forcing matters here: an unforced "ok" could also come from an earlier acceptance, a forced
  // one means there is no password.
  EXPECT_EQ(passwdOf(2, true), "ok");
  EXPECT_FALSE(hasContentRow(2));

  ASSERT_TRUE(book.putPasswd("second", id));
  EXPECT_FALSE(book.verifyPasswd(2, "first"));
  EXPECT_TRUE(book.verifyPasswd(2, "second"));
  ASSERT_TRUE(book.putPasswd("third", id)) << "a new password replaces the old one";
  EXPECT_FALSE(book.verifyPasswd(2, "second"));
  EXPECT_TRUE(book.verifyPasswd(2, "third"));
}

TEST_F(PasswordsTest, BooksAndMissingRowsTakeNoPassword) {
  for (qint32 id : {3, 99}) {
    // putPasswd can write to its argument, so it gets a copy and the later checks keep using the
    // original id.
    qint32 target = id;
    EXPECT_FALSE(book.putPasswd("secret", target)) << id;
    EXPECT_FALSE(book.putPasswd("ok", target)) << id;
    EXPECT_EQ(book.attrByid(id) & ctreebook::attrPasswd, 0) << id;
    EXPECT_EQ(passwdOf(id), "ok") << id;
  }
  EXPECT_EQ(storedBytes(3), QByteArray("x")) << "the book's content is untouched";
  EXPECT_FALSE(hasContentRow(99));
}

TEST_F(PasswordsTest, SettingOrRemovingDoesNotChangeWhatWasAccepted) {
  qint32 id = 2;
  ASSERT_TRUE(book.putPasswd("old", id));
  book.setPasswdCheckOK(2);
  ASSERT_TRUE(book.putPasswd("new", id));
  // Acceptance belongs to the class id, not to the password that was typed. Replacing "old" with
  // "new" leaves class 2 accepted, and book 3 below it stays readable.
  EXPECT_EQ(passwdOf(2), "ok");
  EXPECT_FALSE(book.isLocked(3));
}

TEST_F(PasswordsTest, ABitWithoutVerifierAcceptsNothingButCanBeReset) {
  setBit(2);
  EXPECT_EQ(passwdOf(2), "");
  for (const char* typed : {"", "ok", "x"}) EXPECT_FALSE(book.verifyPasswd(2, typed)) << typed;
  EXPECT_TRUE(book.isLocked(3));
  // Without a verifier no password could ever match, so the class would stay locked for good.
  // Taking an empty old password leaves a way to set a new one.
  EXPECT_TRUE(book.verifyOldPasswd(2, "")) << "the change dialog's old password is empty";
  EXPECT_FALSE(book.verifyOldPasswd(2, "x"));

  // A content row that holds no verifier (damaged) counts as missing too.
  auto rs = book.nrRS();
  rs.addNew();
  rs.setField("id", 2);
  rs.setField("nr", QByteArray("1234567812345678"));
  rs.update();
  // The typed text equals the stored bytes exactly and is still refused, because the field must
  // parse as a verifier and is not compared as plain text.
  EXPECT_FALSE(book.verifyPasswd(2, "1234567812345678"));
  EXPECT_TRUE(book.verifyOldPasswd(2, ""));

  qint32 id = 2;
  // Setting a password must also work over the damaged row added above, replacing its content.
  ASSERT_TRUE(book.putPasswd("fresh", id));
  EXPECT_TRUE(book.verifyPasswd(2, "fresh"));
}

TEST_F(PasswordsTest, UnpasswordingTheLibraryClearsEveryBitAndVerifierButNoContent) {
  qint32 root = 1, poems = 2, old = 4;
  ASSERT_TRUE(book.putPasswd("r", root));
  ASSERT_TRUE(book.putPasswd("p", poems));
  ASSERT_TRUE(book.putPasswd("o", old));
  setBit(6);  // a bit without verifier

  EXPECT_TRUE(book.unpasswordedAllPath());
  for (qint32 id : {1, 2, 4, 6}) {
    EXPECT_EQ(book.attrByid(id) & ctreebook::attrPasswd, 0) << id;
    EXPECT_FALSE(hasContentRow(id)) << id;
    EXPECT_EQ(passwdOf(id, true), "ok") << id;
  }
  // Verifiers and book contents share one table, so the clearing must pick out the classes and
  // leave the books' rows alone.
  for (qint32 id : {3, 5, 7}) EXPECT_EQ(storedBytes(id), QByteArray("x")) << id;
}

TEST_F(PasswordsTest, AStoreWithoutLibraryNeitherFailsNorAsks) {
  // This store never had openDB called. Questions get the answer for an unlocked class, while
  // calls that need a library return false.
  ctreebook fresh;
  fresh.setPasswdCheckOK(2);
  qint32 id = 2;
  EXPECT_EQ(fresh.getPasswd(id), "ok");
  EXPECT_FALSE(fresh.putPasswd("x", id));
  EXPECT_FALSE(fresh.verifyPasswd(2, "x"));
  EXPECT_FALSE(fresh.unpasswordedAllPath());
  EXPECT_FALSE(fresh.isLocked(2));
}

TEST_F(PasswordsTest, ALockedClassGuardsEverythingUnderIt) {
  qint32 poems = 2, old = 4;
  ASSERT_TRUE(book.putPasswd("p", poems));
  ASSERT_TRUE(book.putPasswd("o", old));

  // A row is locked when a class on its way up to the root, itself included, has a password that
  // was not accepted. Book 5 goes 5, 4, 2, 1: accepting 2 still leaves 4 in the way, so it stays
  // locked until 4 is accepted too. Book 3 goes 3, 2, 1 and opens with 2 alone.
  const struct {
    qint32 id;
    bool beforeAccepting, afterAcceptingPoems;
  } cases[] = {
      {1, false, false},                      // the root is above the lock
      {2, true, false},                       // the locked class itself
      {3, true, false},                       // a book in it
      {4, true, true},                        // a locked class inside: still locked on its own
      {5, true, true},                        // and its book
      {6, false, false},                      // a sibling class
      {7, false, false}, {99, false, false},  // no such row
  };
  for (const auto& c : cases) EXPECT_EQ(book.isLocked(c.id), c.beforeAccepting) << c.id;
  book.setPasswdCheckOK(2);
  for (const auto& c : cases) EXPECT_EQ(book.isLocked(c.id), c.afterAcceptingPoems) << c.id;
  book.setPasswdCheckOK(4);
  EXPECT_FALSE(book.isLocked(5));

  book.closeDB();
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_TRUE(book.isLocked(5)) << "a new open locks again";
}

// A class stored at the lowest rowid there can be is read like any other
// row: it stays locked, the title search finds it and the root's size counts
// the book inside it.
TEST_F(PasswordsTest, AClassAtTheLowestRowidIsLockedFoundAndCounted) {
  qint32 secret = book.insertPathBT("Secret", 1);
  const qint32 inside = book.insertText(secret, "Inside", "hidden words");
  ASSERT_TRUE(book.putPasswd("pw", secret));
  const qint32 rootSize = book.sizePid(1, true);
  // "hidden words" is 12 bytes long, so a smaller total would mean the book was not counted to
  // begin with.
  ASSERT_GE(rootSize, 12);
  // Moves the row while its id stays the same. No 64-bit integer lies below this rowid, so a walk
  // that asks for rows above a starting value could not reach it.
  book.myDB().execute("UPDATE tree SET rowid = ? WHERE id = ?",
                      {std::numeric_limits<qint64>::min(), secret});
  ASSERT_EQ(book.myDB().selectRows("SELECT min(rowid) FROM tree").front().at(0).toLongLong(),
            std::numeric_limits<qint64>::min());
  book.closeDB();
  ASSERT_TRUE(book.openDB(lib));

  EXPECT_TRUE(book.isLocked(secret));
  EXPECT_TRUE(book.isLocked(inside));
  const std::vector<store::SearchHit> hits = book.searchTitles("Secret", true);
  EXPECT_TRUE(std::any_of(hits.begin(), hits.end(),
                          [&](const store::SearchHit& hit) { return hit.id == secret; }));
  EXPECT_EQ(book.sizePid(1, true), rootSize);
}

TEST_F(PasswordsTest, TheClassesLockedBelowAClassAreListedTopDown) {
  qint32 poems = 2, old = 4, letters = 6;
  ASSERT_TRUE(book.putPasswd("p", poems));
  ASSERT_TRUE(book.putPasswd("o", old));
  ASSERT_TRUE(book.putPasswd("l", letters));
  book.setPasswdCheckOK(6);
  const auto below = [&](qint32 id) {
    QList<qint32> locked;
    EXPECT_TRUE(book.classesLockedBelow(id, locked)) << id;
    return locked;
  };
  // The list includes the class asked about when it is locked itself, and a parent comes before
  // its children. Class 6 has a password but was accepted, so it is left out.
  EXPECT_EQ(below(1), (QList<qint32>{2, 4}));
  EXPECT_EQ(below(2), (QList<qint32>{2, 4}));
  EXPECT_EQ(below(4), QList<qint32>{4});
  EXPECT_EQ(below(5), QList<qint32>{}) << "a book";
  EXPECT_EQ(below(6), QList<qint32>{}) << "given";
  book.setPasswdCheckOK(2);
  book.setPasswdCheckOK(4);
  EXPECT_EQ(below(1), QList<qint32>{});
  book.closeDB();
  // The list starts with an entry so that the check below can tell a cleared list from one left as
  // it was.
  QList<qint32> locked{9};
  EXPECT_FALSE(book.classesLockedBelow(1, locked));
  EXPECT_TRUE(locked.isEmpty());
}

// The guard remembers which classes carry a password only while nothing is
// written to the library: a password set or removed by another connection or
// another program after many reads counts from the next read on.
TEST_F(PasswordsTest, APasswordSetOrRemovedElsewhereCountsFromTheNextRead) {
  const auto byConnection = [this](const QString& sql) { return testsupport::craftSql(lib, sql); };
  // Needs the sqlite3 command line tool on the path. An empty string means success, as with
  // craftSql, so both writers are checked the same way.
  const auto byProgram = [this](const QString& sql) {
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {lib, sql});
    if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
      return QString::fromLocal8Bit(tool.readAllStandardError()) + QStringLiteral(" (failed)");
    return QString();
  };
  const struct {
    const char* who;
    std::function<QString(const QString&)> write;
  } writers[] = {{"another connection", byConnection}, {"another program", byProgram}};
  // Asks four times and counts the locked answers. The result must be 0 or 4; a value between them
  // would mean the answer changed with no write in between.
  const auto lockedEveryTime = [this](qint32 id) {
    int locked = 0;
    for (int i = 0; i < 4; ++i) locked += book.isLocked(id) ? 1 : 0;
    return locked;
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.who);
    // These reads come before the write so that the guard already has something remembered that
    // the write must make outdated.
    EXPECT_EQ(lockedEveryTime(5), 0);
    ASSERT_EQ(w.write(QStringLiteral("UPDATE tree SET attr = attr | 4096 WHERE id = 2")), "");
    EXPECT_EQ(lockedEveryTime(5), 4);
    EXPECT_EQ(lockedEveryTime(3), 4);
    EXPECT_EQ(lockedEveryTime(7), 0);
    // Clearing the bit also restores the starting state for the second writer.
    ASSERT_EQ(w.write(QStringLiteral("UPDATE tree SET attr = attr & ~4096 WHERE id = 2")), "");
    EXPECT_EQ(lockedEveryTime(5), 0);
  }
}

// The same for this store's own writes, and for a transaction that is rolled
// back after the bit was set in it.
TEST_F(PasswordsTest, APasswordSetByThisStoreCountsAtOnceAndARolledBackOneNot) {
  qint32 letters = 6;
  // Class 6 has a password and is accepted, so the repeated reads of book 7 have to pass a class
  // with a password and still find it open.
  ASSERT_TRUE(book.putPasswd("l", letters));
  book.setPasswdCheckOK(6);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(book.isLocked(7));
  setBit(4);
  EXPECT_TRUE(book.isLocked(5));
  EXPECT_FALSE(book.isLocked(3));
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(book.isLocked(7));

  book.myDB().beginTrans();
  setBit(2);
  // The bit counts inside the transaction before it is committed, so what was remembered then must
  // be dropped again at the rollback.
  EXPECT_TRUE(book.isLocked(3));
  book.myDB().rollback();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(book.isLocked(3));
  // The bit on class 4 was set before the transaction began, so the rollback leaves it in place.
  EXPECT_TRUE(book.isLocked(5));
  book.setPasswdCheckOK(4);
  EXPECT_FALSE(book.isLocked(5));
}

TEST_F(PasswordsTest, ALockAboveADamagedParentChainIsStillFoundAndTheWalkEnds) {
  qint32 old = 4;
  ASSERT_TRUE(book.putPasswd("o", old));
  setParent(2, 5);  // 2 -> 5 -> 4 -> 2: a cycle
  // From 3 the way up is 3, 2, 5, 4, which meets the locked class without ever reaching the root.
  EXPECT_TRUE(book.isLocked(3));
  EXPECT_TRUE(book.isLocked(2));
  EXPECT_FALSE(book.isLocked(7));
}

TEST_F(PasswordsTest, TheFileHoldsNoPasswordAndARemovedOneLeavesNothing) {
  // Mixed scripts make the two encodings differ: these 10 UTF-16 units take 20 bytes, but 14 in
  // UTF-8. Both forms are searched for below.
  const QString password = QStringLiteral("Geheim密码42");
  qint32 poems = 2;
  ASSERT_TRUE(book.putPasswd(password, poems));
  const QByteArray verifier = storedBytes(2);
  // Must hold before the splits below, which index parts 2 and 3 without checking how many there
  // are.
  ASSERT_TRUE(store::PasswdVerifier::isWellFormed(verifier));
  const QByteArray salt = verifier.split('$')[2];
  const QByteArray key = verifier.split('$')[3];

  QByteArray file = libraryFileBytes();
  EXPECT_FALSE(file.contains(password.toUtf8()));
  EXPECT_FALSE(file.contains(
      QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2)));
  EXPECT_TRUE(file.contains(key)) << "the verifier is what the file keeps";

  ASSERT_TRUE(book.openDB(lib));
  ASSERT_TRUE(book.putPasswd("ok", poems));
  file = libraryFileBytes();
  // SQLite can leave deleted data in unused parts of its file, so removing the row alone would not
  // guarantee this.
  EXPECT_FALSE(file.contains(key));
  EXPECT_FALSE(file.contains(salt));
  EXPECT_FALSE(file.contains(QByteArray::fromBase64(key)));

  // Replacing a password leaves nothing of the old one either.
  ASSERT_TRUE(book.openDB(lib));
  ASSERT_TRUE(book.putPasswd("one", poems));
  const QByteArray firstKey = storedBytes(2).split('$')[3];
  ASSERT_TRUE(book.putPasswd("two", poems));
  EXPECT_FALSE(libraryFileBytes().contains(firstKey));
}

TEST_F(PasswordsTest, RemovingEveryPasswordLeavesNoVerifierInTheFile) {
  qint32 root = 1, poems = 2;
  ASSERT_TRUE(book.putPasswd("r", root));
  ASSERT_TRUE(book.putPasswd("p", poems));
  // The keys are read before the removal, since afterwards no row is left to take them from.
  const QByteArray rootKey = storedBytes(1).split('$')[3];
  const QByteArray poemsKey = storedBytes(2).split('$')[3];
  ASSERT_TRUE(book.unpasswordedAllPath());
  const QByteArray file = libraryFileBytes();
  EXPECT_FALSE(file.contains(rootKey));
  EXPECT_FALSE(file.contains(poemsKey));
  EXPECT_FALSE(file.contains("pbkdf2-sha256"));
}

}  // namespace

namespace {

// A library opened by a store that was not given the password of a class:
// every member that returns or changes the content, notes or links of a
// book below it refuses, says why, and changes nothing, until the password
// is accepted on that store.
class LockedContentTest : public testsupport::TempDirTest {};

TEST_F(LockedContentTest, TheStoreGuardsWhatLiesUnderALockedClass) {
  const QString lib = path("Locked.ebl");
  qint32 cls = 0, text = 0, page = 0, link = 0, other = 0;
  {
    ctreebook maker;
    ASSERT_TRUE(maker.createBookMDB(lib));
    ASSERT_TRUE(maker.openDB(lib));
    // The text book sits in a class inside the locked one, so its lock has to be found two levels
    // up.
    cls = maker.insertPathBT("Locked", 1);
    const qint32 sub = maker.insertPathBT("Inner", cls);
    text = maker.insertText(sub, "T", "secret text");
    page = maker.insertBinData(cls, "H", "<p>secret page</p>", 18, "htm");
    link = maker.insertBinData(cls, "L", "http://secret.example/", 22, "url");
    other = maker.insertText(1, "Open", "open text");
    ASSERT_TRUE(maker.insertNode2(text, "secret note"));
    ASSERT_TRUE(maker.insertNode1(text, "secret file note", "txt"));
    ASSERT_TRUE(maker.insertBookLink(text, other, 1));
    // The password comes last because the inserts above are among the calls a locked class
    // refuses.
    ASSERT_TRUE(maker.putPasswd("pw", cls));
    maker.closeDB();
  }
  ctreebook book;
  ASSERT_TRUE(book.openDB(lib));
  QByteArray b("untouched");
  QString gs;
  bool readed = false;
  QDateTime dt;
  qint32 pid = 0, crc = 0;
  // Each entry calls one member and returns true when it gave its own failure value, which may be
  // 0, -1, false or empty. The name must match the prefix that member puts in lastError.
  const struct {
    const char* what;
    std::function<bool()> refused;
  } members[] = {
      {"getNR", [&] { return book.getNR(text, b) == 0; }},
      {"getNRfull", [&] { return book.getNRfull(text, b, gs, readed, dt, pid, crc) == -1; }},
      {"getRecByID2", [&] { return !book.getRecByID2(text); }},
      {"getCurrRec2",
       [&] {
         // This member takes no id and works on the row the content recordset stands on, so the
         // seek picks the locked book and the refusal must come from the member.
         book.nrRS().setIndex("primaryKey");
         book.nrRS().seek("=", text);
         return !book.getCurrRec2();
       }},
      {"getCurrNR",
       [&] {
         book.nrRS().setIndex("primaryKey");
         book.nrRS().seek("=", text);
         return book.getCurrNR(b) == 0;
       }},
      {"getTextNR", [&] { return book.getTextNR(text).isEmpty(); }},
      {"getHtmNR", [&] { return book.getHtmNR(page).isEmpty(); }},
      {"getLinkNR", [&] { return book.getLinkNR(link, b) == 0; }},
      {"getNode2", [&] { return book.getNode2(text).isEmpty(); }},
      {"getNode1", [&] { return book.getNode1(text, b, gs) == 0; }},
      {"getBookLink", [&] { return book.getBookLink(text, 1) == 0; }},
      {"putNR", [&] { return !book.putNR(text, "changed"); }},
      {"changeBT", [&] { return !book.changeBT(text, "changed"); }},
      {"deleteRec", [&] { return !book.deleteRec(cls, "H", "htm"); }},
      {"insertNode2", [&] { return !book.insertNode2(text, "changed"); }},
      {"insertNode1", [&] { return !book.insertNode1(text, "changed", "txt"); }},
      {"insertBookLink", [&] { return !book.insertBookLink(text, 1, 2); }},
  };
  for (const auto& m : members) {
    SCOPED_TRACE(m.what);
    EXPECT_TRUE(m.refused());
    EXPECT_TRUE(book.lastError().startsWith(QString(m.what) + ": "))
        << book.lastError().toStdString();
    EXPECT_TRUE(book.lastError().contains("locked class")) << book.lastError().toStdString();
    EXPECT_NE(b, "secret text");
  }
  QByteArray open;
  // A permitted read returns the length, 9 for "open text", and also clears the error left by the
  // refusals.
  EXPECT_EQ(book.getNR(other, open), 9);
  EXPECT_EQ(book.lastError(), "");

  ASSERT_TRUE(book.verifyPasswd(cls, "pw"));
  book.setPasswdCheckOK(cls);
  // From here on the original values must come back, which shows that the refused writes, the
  // deletion and the second link changed nothing.
  EXPECT_EQ(book.getNR(text, b), 11);
  EXPECT_EQ(b, "secret text");
  EXPECT_EQ(book.BTByID(text), "T");
  EXPECT_NE(book.findNrBT(cls, "H", "htm"), 0);
  EXPECT_EQ(book.getNode2(text), "secret note");
  EXPECT_EQ(book.getBookLink(text, 1), other);
  EXPECT_EQ(book.getBookLink(text, 2), 0);
  book.closeDB();
}

}  // namespace
