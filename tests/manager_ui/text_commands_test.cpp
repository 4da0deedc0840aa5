/*
 * Runs the text commands of a fully started manager window against a library with known contents,
 * mostly by triggering their menu actions. Each test starts from a library that a separate store
 * writes and closes before the window opens it, so the window's own store is the one that changes
 * and reads the books. A test selects a tree row, sets definitions or lists files, starts the
 * command, then compares panel 1 and the stored bytes. Whatever a command will ask for, a box
 * answer or input to the modal editor, has to be arranged before the call, because the call
 * returns only once it is answered.
 */
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "bulk/ui/form_replace.h"
#include "platform/text/encoding.h"
#include "platform/widgets/wait_cursor.h"
#include "store/ctreebook.h"
#include "tests/manager_ui/manager_fixture.h"
#include "tests/support/crafted_sql.h"
#include "tests/support/step_watch.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace manager {

namespace {

using managertest::Form;

// Row ids follow from the order of the inserts in SetUp, with the root as 1, so a row inserted
// earlier there shifts all later ids. Rows without a constant are reached by offset: kOnlyDocs + 1
// is the Word book "d", and kMany + i is the book "m" followed by i, up to kMany + 10 = 23.
constexpr qint32 kOnlyDocs = 2, kTexts = 4, kT1 = 5, kT2 = 6, kSubs = 7, kS1 = 8, kWord = 10,
                 kHtm = 11, kBad = 12, kMany = 13;

// Keys pressed in `box`, as the user types them; "\r" is the Return key.
void typeKeys(QWidget& box, const QString& text) {
  for (const QChar c : text) {
    // Qt's codes for letter keys equal the upper-case character, so "a" is sent as key 0x41 while
    // the event text keeps the lower-case "a". Return has a code of its own outside the character
    // range and needs the separate case.
    const int key = c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&box, &press);
  }
}

// Unlike typeKeys, the event carries no text, which suits keys such as Delete that act by their
// code alone.
void pressKey(QWidget& box, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(&box, &press);
}

class TextCommandsTest : public managertest::ManagerStartTest {
 protected:
  // Text.ebl: OnlyDocs (2) with a Word book (3); Texts (4) with "t1" (5),
  // "t2" (6); Subs (7) with "s1" (8) and the empty sub-class (9) after it;
  // under the root the Word book "Word" (10), the "htm" book "Page" (11) and
  // the text book "bad" (12), whose stored bytes no longer match; Many (13)
  // with ten text books.
  void SetUp() override {
    // The base set-up has to come first, as it prepares the directory that path() points into.
    ManagerStartTest::SetUp();
    file = path(QStringLiteral("Text.ebl"));
    ctreebook store;
    ASSERT_TRUE(store.createBookMDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    ASSERT_TRUE(store.openDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
    // Returns the new row's id. The length passed is in bytes, and the format defaults to "txt",
    // which makes the row a text book for the replace commands.
    const auto book = [&store](qint32 pid, const QString& title, const QByteArray& text,
                               const char* gs = "txt") {
      return store.insertOrUpdateBin(pid, title, text, static_cast<qint32>(text.size()),
                                     QString::fromLatin1(gs));
    };
    const qint32 docs = store.insertPathBT(QStringLiteral("OnlyDocs"), 1, 0x10);
    book(docs, QStringLiteral("d"), "cat", "doc");
    const qint32 texts = store.insertPathBT(QStringLiteral("Texts"), 1, 0x10);
    book(texts, QStringLiteral("t1"), "a cat and a cat");
    book(texts, QStringLiteral("t2"), "no animal");
    const qint32 subs = store.insertPathBT(QStringLiteral("Subs"), 1, 0x10);
    book(subs, QStringLiteral("s1"), "cat 😀");
    // Inserted after "s1" so that a walk through Subs and its sub-classes ends in a class without
    // books; the case "sub, empty last" depends on this.
    store.insertPathBT(QStringLiteral("EmptySub"), subs, 0x10);
    book(1, QStringLiteral("Word"), "cat", "doc");
    book(1, QStringLiteral("Page"), "<p>cat</p>", "htm");
    book(1, QStringLiteral("bad"), "cat bad");
    const qint32 many = store.insertPathBT(QStringLiteral("Many"), 1, 0x10);
    for (int i = 1; i <= 10; ++i) book(many, QStringLiteral("m%1").arg(i), "cat");
    store.closeDB();
    // Must be on disk before start(), because DefinitionsFileTest expects the window to hold these
    // definitions without any further call.
    if (!definitions.isEmpty()) writeFile("txtrep.txt", definitions);
    // Overwrites only the content column behind the store's back, so the row still looks like a
    // text book but its content can no longer be decoded.
    ASSERT_EQ(testsupport::craftSql(file, QStringLiteral("UPDATE nr SET nr = x'00ff00ff' "
                                                         "WHERE id = %1")
                                              .arg(kBad)),
              QString());
    start();
    ASSERT_TRUE(form->libraryCommands().openLibrary(file));
  }
  QByteArray content(qint32 id) const {
    QByteArray b;
    form->cbook()->getNR(id, b);
    return b;
  }
  // Selects row `id` in the library tree; 0 leaves no node selected.
  void select(qint32 id) {
    if (id == 0) {
      child<toolkit::TreeView>("tvw1")->setSelectedNode(nullptr);
      return;
    }
    // A failed assertion here leaves only this helper, not the test that called it. An empty
    // result of gotoBookID counts as a failure too.
    ASSERT_TRUE(form->libraryTree().gotoBookID(id, false).value_or(false));
  }
  void trigger(const char* name) {
    // The name must belong to an existing item, since the pointer is used unchecked. The names
    // hold Chinese characters, hence fromUtf8.
    form->commands().actionNamed(QString::fromUtf8(name))->trigger();
  }
  // Runs `step` on the modal window once it is shown.
  // Runs `step` on the modal editor once it is shown.
  static void onModal(std::function<void(bulk::ui::FormReplace&)> step) {
    // Call this before the trigger that opens the editor: the modal window runs its own event loop
    // inside that trigger, and only a timer already started can reach it. The timer fires every 5
    // ms until the active modal window is a FormReplace. Both captures are copies because this
    // function has returned by then.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
      auto* form = dynamic_cast<bulk::ui::FormReplace*>(QApplication::activeModalWidget());
      if (form == nullptr) return;
      // Stopped before the step runs, so that an event loop nested in the step cannot fire the
      // timer again and repeat it. The timer is inside its own signal here, so it is released with
      // deleteLater.
      poll->stop();
      poll->deleteLater();
      step(*form);
    });
    poll->start();
  }
  toolkit::ReportListView* files() const { return child<toolkit::ReportListView>("ListView1"); }
  // Replaces the whole list and selects each row, so the number of paths is also the number of
  // selected files. Indexes start at 1, and the full path serves as both key and tag while the row
  // shows just the file name.
  void listFiles(const QStringList& paths) {
    files()->clear();
    for (const QString& name : paths) {
      platform::ui::ListItem& item =
          files()->add(files()->count() + 1, name, QFileInfo(name).fileName());
      item.setTag(name);
      item.setSelected(true);
    }
  }

  QString file;
  // The bytes of "txtrep.txt" when the window starts; none without.
  QByteArray definitions;
};

// A file in the older double-byte code page with a very long line.
class DefinitionsFileTest : public TextCommandsTest {
 protected:
  // Set in the constructor because SetUp writes the file. In kDefs the long line alone has 100000
  // + 4 = 100004 characters, and kLongLine has to stay declared above kDefs, whose initializer
  // reads it.
  DefinitionsFileTest() { definitions = platform::text::encodeGb18030(kDefs); }
  static inline const QString kLongLine = QString(100000, QChar(0x4E2D)) + QStringLiteral("\\#/x");
  static inline const QString kDefs =
      QStringLiteral("猫\\#/狗\r\n") + kLongLine + QStringLiteral("\r\n");
};

// The file loads, edits and saves without loss; an emptied text keeps it.
TEST_F(DefinitionsFileTest, EditedDefinitionsReplaceTheFileAnEmptiedTextKeepsIt) {
  const QString defs = kDefs;
  const QString txtrep = path("txtrep.txt");
  // The file was written as GB18030, so equality here shows that it was decoded as such and that
  // the long line was not cut.
  EXPECT_EQ(form->textCommands().replaceDefs(), defs);

  onModal([](bulk::ui::FormReplace& editor) {
    editor.Text1().setSelStart(0);
    // The lone "\r" is sent as the Return key and turns up in the saved text as "\r\n".
    typeKeys(editor.Text1(), QStringLiteral("a\\#/b\r"));
    editor.menu_OK_Click();
  });
  prompter.answer(platform::ui::vbYes);
  trigger("menu_编辑替换串组");
  const QString edited = QStringLiteral("a\\#/b\r\n") + defs;
  EXPECT_EQ(form->textCommands().replaceDefs(), edited);
  // Saving changes the encoding: the file was read as GB18030 and is written as UTF-8.
  EXPECT_EQ(readFile(txtrep), edited.toUtf8());

  // Emptied and OK: the empty text is a cancel.
  onModal([](bulk::ui::FormReplace& editor) {
    editor.Text1().selectAll();
    pressKey(editor.Text1(), Qt::Key_Delete);
    editor.menu_OK_Click();
  });
  prompter.answer(platform::ui::vbYes);
  trigger("menu_编辑替换串组");
  EXPECT_EQ(form->textCommands().replaceDefs(), edited);
  EXPECT_EQ(readFile(txtrep), edited.toUtf8());

  // Closed untouched: the same text is written again, unchanged.
  onModal([](bulk::ui::FormReplace& editor) { editor.close(); });
  // No answer is queued for this round, unlike the two before it.
  trigger("menu_编辑替换串组");
  EXPECT_EQ(readFile(txtrep), edited.toUtf8());
  EXPECT_TRUE(prompter.done());
}

TEST_F(TextCommandsTest, ReplaceCommandsAndTheirResultTexts) {
  struct Case {
    const char* name;
    const char* item;
    qint32 selected;
    QString defs;
    QString text;
    std::vector<std::pair<qint32, QByteArray>> after;
  };
  const QString catDog = QStringLiteral("cat\\#/dog\r\n");
  // The cases share one library and their changes stay, so order matters: "no definitions" expects
  // the untouched "a cat and a cat" and must run before "class" turns it into "a dog and a dog".
  // "t2" has no "cat", so it still reads "no animal" when "one book" makes it "an animal".
  const Case cases[] = {
      {"no txt books",
       "menu_选定类替换",
       kOnlyDocs,
       catDog,
       "Replacing content of OnlyDocsfailure!",
       {{kOnlyDocs + 1, "cat"}}},
      {"a Word book",
       "menu_选定类替换",
       kWord,
       catDog,
       "Replacing content of Wordfailure!",
       {{kWord, "cat"}}},
      {"no definitions",
       "menu_选定类替换",
       kTexts,
       QString(),
       "Replacing content of Textsfinished!",
       {{kT1, "a cat and a cat"}, {kT2, "no animal"}}},
      {"class",
       "menu_选定类替换",
       kTexts,
       catDog,
       "Replacing content of Textsfinished!",
       {{kT1, "a dog and a dog"}, {kT2, "no animal"}}},
      // Content that cannot be decoded is a failure.
      {"undecodable", "menu_选定类替换", kBad, catDog, "Replacing content of badfailure!", {}},
      {"one book",
       "menu_选定类替换",
       kT2,
       QStringLiteral("no\\#/an\r\n"),
       "Replacing content of t2finished!",
       {{kT2, "an animal"}}},
      // The last class visited holds no text book.
      {"sub, empty last",
       "menu_选定类及子类全体换",
       kSubs,
       catDog,
       "Repalcing content of Subs failure!",
       {{kS1, "dog 😀"}}},
      {"sub",
       "menu_选定类及子类全体换",
       kMany,
       catDog,
       "Replacing content of Many finished!",
       {{kMany + 10, "dog"}}},
  };
  for (const Case& c : cases) {
    form->textCommands().setReplaceDefs(c.defs);
    select(c.selected);
    trigger(c.item);
    EXPECT_EQ(panelText(1), c.text) << c.name;
    // The undecodable book lists no bytes, so for it only the panel text is checked.
    for (const auto& [id, bytes] : c.after) EXPECT_EQ(content(id), bytes) << c.name;
    EXPECT_FALSE(child("ProgressBar1")->isVisible()) << c.name;
  }
}

// Stop asks the store to end after the book it is at: the books before are
// rewritten whole, the rest untouched.
TEST_F(TextCommandsTest, StopEndsTheReplacementAfterTheCurrentBook) {
  form->textCommands().setReplaceDefs(QStringLiteral("cat\\#/dog\r\n"));
  select(kMany);
  int progressShown = 0;
  // Has to outlive the trigger below, since its callback runs while the replacement is going on.
  // The click arrives with the text for "m3", when that book is already rewritten, so ids 14 to 16
  // hold "dog" and 17 to 23 keep "cat".
  const testsupport::StepWatch stopper(*form->cbook(), {},
                                       [this, &progressShown](const QString& text) {
                                         auto* bar = child<QWidget>("ProgressBar1");
                                         if (bar->isVisible()) ++progressShown;
                                         if (text == u"m3 replaced.")
                                           child<QPushButton>("CommandStop")->click();
                                       });
  trigger("menu_选定类及子类全体换");
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(content(kMany + i), i <= 3 ? "dog" : "cat") << i;
  }
  EXPECT_GT(progressShown, 0);
  EXPECT_FALSE(child("CommandStop")->isVisible());
}

TEST_F(TextCommandsTest, ConversionsToAnsi) {
  store::Library& store = *form->cbook();
  const QString text = QStringLiteral("中文 😀\r\n");
  QByteArray utf16("\xFF\xFE", 2);
  // The two-byte mark FF FE is followed by 7 UTF-16 units, 16 bytes in all; the same text takes 13
  // bytes as UTF-8.
  utf16 += platform::text::encodeUtf16Le(text);
  const qint32 wide = store.insertOrUpdateBin(kTexts, QStringLiteral("wide"), utf16,
                                              static_cast<qint32>(utf16.size()), "txt");
  const QByteArray utf8 = text.toUtf8();
  const qint32 narrow = store.insertOrUpdateBin(kTexts, QStringLiteral("narrow"), utf8,
                                                static_cast<qint32>(utf8.size()), "txt");
  const char* unicode = "menu_转换Unicode为ANSI";
  const char* fromUtf8 = "menu_转换utf8到ANSI";
  struct Case {
    const char* item;
    qint32 selected;  // 0: no selection
    QString text;
  };
  // "narrow" first goes through the Unicode command, which must fail on UTF-8 bytes, and is then
  // converted by the command meant for it.
  const Case cases[] = {
      {unicode, 0, "Please select doc be converted!"},
      {fromUtf8, 0, "Please select doc to be converted!"},
      {unicode, kHtm, "only text doc can be converted!"},
      {fromUtf8, kTexts, "only text doc can be converted!"},
      {unicode, narrow, "converting failure!"},
      {unicode, wide, "converted!"},
      {fromUtf8, narrow, "doc converted!"},
      {fromUtf8, kBad, "doc converting failure!"},
  };
  for (const Case& c : cases) {
    select(c.selected);
    trigger(c.item);
    EXPECT_EQ(panelText(1), c.text) << c.item << c.selected;
  }
  // Both conversions end in the same UTF-8 bytes: "wide" loses its leading mark, and "narrow"
  // reads back as it was put in.
  EXPECT_EQ(content(wide), utf8);
  EXPECT_EQ(content(narrow), utf8);
}

TEST_F(TextCommandsTest, ReplaceSelectionsContextRefusals) {
  struct Case {
    qint32 selected;
    QStringList files;
    QString box;
    QString title;
  };
  const QString a = writeFile("disk/a.txt", "a");
  const QString b = writeFile("disk/b.txt", "b");
  // The first two cases list a valid file, so the selection alone causes the refusal; the last two
  // select a text book, so the number of files does.
  const Case cases[] = {
      {0, {a}, "Please Select An Item Its Content Need To Be Replaced!", "Note"},
      {kTexts, {a}, "Please Select An Lib Class Item Its Content Need To Be Replaced!", "Note"},
      {kT1, {}, "Please Select A File To Replace Doc In Lib!", "note"},
      {kT1, {a, b}, "Please Select only one file!", "note"},
  };
  for (const Case& c : cases) {
    select(c.selected);
    listFiles(c.files);
    prompter.answer(platform::ui::vbOK);
    EXPECT_FALSE(form->textCommands().replaceBookFromFile());
    ASSERT_FALSE(prompter.boxes().empty());
    EXPECT_EQ(prompter.boxes().back().prompt, c.box);
    EXPECT_EQ(prompter.boxes().back().title, c.title);
    // The style is a set of flags, so the critical icon is masked out and other flags may
    // accompany it.
    EXPECT_EQ(prompter.boxes().back().style & platform::ui::vbCritical, platform::ui::vbCritical);
    EXPECT_FALSE(platform::ui::waitCursorShown());
  }
  EXPECT_EQ(content(kT1), "a cat and a cat");
}

TEST_F(TextCommandsTest, ReplaceSelectionsContextByTheListedFile) {
  const QString text = QStringLiteral("新的 text 😀\r\n");
  const QString utf8File = writeFile("disk/new.txt", text.toUtf8());
  const QString empty = writeFile("disk/empty.txt", "");
  const QString gone = path("disk/gone.txt");
  struct Case {
    QString file;
    bool replaced;
  };
  // The failing files come first because they expect the book to still hold "cat"; the last case
  // overwrites it for good.
  const Case cases[] = {{empty, false}, {gone, false}, {utf8File, true}};
  for (const Case& c : cases) {
    select(kWord);
    listFiles({c.file});
    // True means that the command was not refused, not that it succeeded: an empty or absent file
    // also gives true, and only the panel text tells the outcome.
    EXPECT_TRUE(form->textCommands().replaceBookFromFile()) << c.file.toStdString();
    EXPECT_EQ(panelText(1),
              c.replaced ? "<Word>'s content replaced." : "<Word>'s content replacing failure!")
        << c.file.toStdString();
    if (!c.replaced) {
      EXPECT_EQ(content(kWord), "cat") << c.file.toStdString();
    }
  }
  store::Library& store = *form->cbook();
  // The Word book takes the format of the file, "txt", but keeps its own title instead of becoming
  // "new".
  EXPECT_EQ(store.gsByid(kWord), "txt");
  EXPECT_EQ(store.BTByID(kWord), "Word");
  EXPECT_EQ(content(kWord), text.toUtf8());
  EXPECT_FALSE(platform::ui::waitCursorShown());
}

}  // namespace

}  // namespace manager
