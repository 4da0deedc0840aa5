#pragma once

#include <QStringList>

#include "platform/dao/recordset.h"
#include "platform/text/encoding.h"
#include "tests/browser/library_fixture.h"

namespace browser {

namespace browsertest {

// The browser on a dictionary library for searching, bookmarks and notes:
//
//   root
//     Shelf { "Alpha one" (UTF-8 text), "beta", "Word" (doc),
//             "damaged" (content that does not decode),
//             Sub { "alpha two" (GB18030 text), "50%_*?[\"'" } }
//     Locked (password "pw", never given) { "alpha hidden" }
//     Prot (password "pp") { "alpha prot" }
//
// "Alpha one" and "alpha hidden" carry the pinyin code "ayo".
class BrowserFindingTest : public BrowserLibraryTest {
 protected:
  static constexpr qint32 kDictionary = 16384;

  QString makeFindingLibrary(bool dictionary = true,
                             const QString& name = QStringLiteral("Finding.ebl")) {
    const QString file = path(name);
    testsupport::LibraryWriter lib(file);
    shelf = lib.addClass(kRoot, QStringLiteral("Shelf"));
    alphaOne = lib.addBook(shelf, QStringLiteral("Alpha one"),
                           QStringLiteral("a needle 深 in text").toUtf8());
    beta = lib.addBook(shelf, QStringLiteral("beta"), QByteArray("nothing here"));
    word = lib.addBook(shelf, QStringLiteral("Word"), QByteArray("needle in a word book"),
                       QStringLiteral("doc"));
    damaged = lib.addBook(shelf, QStringLiteral("damaged"), QByteArray("needle, but damaged"));
    breakContent(lib.store(), damaged);
    sub = lib.addClass(shelf, QStringLiteral("Sub"));
    alphaTwo = lib.addBook(sub, QStringLiteral("alpha two"),
                           platform::text::encodeGb18030(QStringLiteral("深 needle")));
    patterned = lib.addBook(sub, QStringLiteral("50%_*?[\"'"), QByteArray("x"));
    locked = lib.addClass(kRoot, QStringLiteral("Locked"));
    hidden =
        lib.addBook(locked, QStringLiteral("alpha hidden"), QStringLiteral("needle 深").toUtf8());
    lib.protect(locked, QStringLiteral("pw"));
    prot = lib.addClass(kRoot, QStringLiteral("Prot"));
    protBook = lib.addBook(prot, QStringLiteral("alpha prot"), QByteArray("needle"));
    lib.protect(prot, QStringLiteral("pp"));
    if (dictionary) {
      EXPECT_TRUE(lib.store().setLibraryType(kDictionary));
      EXPECT_TRUE(lib.store().insertPYCode(alphaOne, QStringLiteral("ayo")));
      EXPECT_TRUE(lib.store().insertPYCode(hidden, QStringLiteral("ayo")));
    }
    return file;
  }
  void startOnFinding(bool dictionary = true) { startOn({makeFindingLibrary(dictionary)}); }
  // Opens Prot with its password, as a click does.
  void openProt() {
    prompter.answer(QStringLiteral("pp"));
    click(prot);
  }
  void select(qint32 id) { ASSERT_TRUE(form->navigation().gotoBookID(id, false, true)) << id; }
  // Selects the node of `id`, loading the classes above it, and shows it as
  // a click does.
  void show(qint32 id) {
    select(id);
    form->tvw1_Click();
  }
  QStringList rows(const QString& list) const {
    auto* view = child<toolkit::ReportListView>(list);
    QStringList texts;
    for (int i = 1; i <= view->count(); ++i) texts << view->item(i)->text();
    return texts;
  }
  QString panel1() const { return form->statusRow().panelText(1); }

  qint32 shelf = 0, alphaOne = 0, beta = 0, word = 0, damaged = 0, sub = 0, alphaTwo = 0,
         patterned = 0, locked = 0, hidden = 0, prot = 0, protBook = 0;

 private:
  // The stored length no longer fits the stored bytes, so the content does
  // not decode.
  static void breakContent(ctreebook& store, qint32 id) {
    platform::dao::Recordset rs = store.nrRS();
    rs.setIndex(QStringLiteral("primaryKey"));
    rs.seek(QStringLiteral("="), id);
    ASSERT_FALSE(rs.noMatch());
    rs.edit();
    rs.setField(QStringLiteral("size"), 5000);
    rs.update();
  }
};

}  // namespace browsertest

}  // namespace browser
