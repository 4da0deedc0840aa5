// Notes and links of the browser: the text note in rt1, the file note
// through the viewer from the rotating temporary names, the notes window
// and the three links.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/locations.h"
#include "tests/browser/finding_fixture.h"
#include "toolkit/menu_table.h"
#include "viewers/form_note.h"

namespace browser {

namespace browsertest {
namespace {

class BrowserNotesTest : public BrowserFindingTest {
 protected:
  void SetUp() override {
    BrowserFindingTest::SetUp();
    startOnFinding();
  }
  void TearDown() override {
    BrowserFindingTest::TearDown();
    delete &viewers::FormNote::instance();
  }
  void run(const QString& entry) {
    QAction* action = toolkit::actionNamed(*form, entry);
    ASSERT_NE(action, nullptr) << entry.toStdString();
    action->trigger();
  }
  store::Library& store() const { return *form->cbooks(); }
};

TEST_F(BrowserNotesTest, TheTextNoteReplacesTheShownTextUntilTheBookIsShownAgain) {
  ASSERT_TRUE(store().insertNode2(alphaOne, QStringLiteral("注解 of one")));
  show(beta);
  form->bookmarks().positionByBookmark();  // a list in front of the container
  select(alphaOne);
  run(QStringLiteral("Show Text Note"));
  EXPECT_EQ(text()->Text(), QStringLiteral("注解 of one"));
  EXPECT_EQ(text()->SelStart(), 0);
  EXPECT_EQ(text()->SelLength(), 2);
  EXPECT_TRUE(text()->isVisible());
  EXPECT_FALSE(child(QStringLiteral("ListView3"))->isVisible());
  EXPECT_EQ(panel1(), "");

  show(alphaOne);
  EXPECT_EQ(text()->Text(), QStringLiteral("a needle 深 in text"));

  // A book without a note, and a class.
  for (const qint32 id : {beta, shelf}) {
    select(id);
    run(QStringLiteral("Show Text Note"));
    EXPECT_EQ(text()->Text(), "") << id;
    EXPECT_TRUE(text()->isVisible()) << id;
    EXPECT_EQ(panel1(), "Text note not defined.") << id;
  }
}

TEST_F(BrowserNotesTest, FileNotesRotateThroughThirtyTemporaryNames) {
  select(beta);
  run(QStringLiteral("Show File Note"));
  EXPECT_EQ(panel1(), "File note not defined.");

  // The file the first note was written to, found by its content.
  const auto fileHolding = [](const QByteArray& content) {
    const QDir folder(platform::locations::tempFolder());
    for (const QString& name : folder.entryList({QStringLiteral("tmp43*.txt")}, QDir::Files)) {
      QFile file(folder.absoluteFilePath(name));
      if (file.open(QIODevice::ReadOnly) && file.readAll() == content) return file.fileName();
    }
    return QString();
  };
  QString first;
  for (int i = 1; i <= 31; ++i) {
    const QByteArray note = "note number " + QByteArray::number(i);
    ASSERT_TRUE(store().insertNode1(beta, note, QStringLiteral("txt")));
    run(QStringLiteral("Show File Note"));
    EXPECT_EQ(text()->Text(), QString::fromLatin1(note)) << i;
    if (i == 1) first = fileHolding(note);
  }
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(fileHolding("note number 31"), first) << "the thirty-first note reuses the first name";
  EXPECT_EQ(QFileInfo(first).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

// A format no viewer shows goes to the desktop, which here opens nothing:
// the viewer's message stands and the stored note is unchanged.
TEST_F(BrowserNotesTest, AFileNoteTheViewerCannotShowKeepsItsBytes) {
  const QByteArray bytes("\x00\x01binary", 8);
  ASSERT_TRUE(store().insertNode1(beta, bytes, QStringLiteral("../x/")));
  select(beta);
  run(QStringLiteral("Show File Note"));
  QByteArray stored;
  QString format;
  EXPECT_EQ(store().getNode1(beta, stored, format), bytes.size());
  EXPECT_EQ(stored, bytes);
  for (const QString& name : QDir(platform::locations::tempFolder()).entryList(QDir::Files)) {
    EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
  }
}

TEST_F(BrowserNotesTest, LinksGoToTheirTargetsWithoutShowingThem) {
  ASSERT_TRUE(store().insertBookLink(alphaOne, alphaTwo, 1));
  ASSERT_TRUE(store().insertBookLink(alphaOne, 99999, 3));
  show(alphaOne);
  run(QStringLiteral("Go To Link 1"));
  EXPECT_EQ(selectedId(), alphaTwo);
  EXPECT_EQ(text()->Text(), QStringLiteral("a needle 深 in text")) << "not shown";
  EXPECT_EQ(panel1(), "");

  select(alphaOne);
  run(QStringLiteral("Go To Link 2"));
  EXPECT_EQ(panel1(), "Book note link 2 not defined.");
  EXPECT_EQ(selectedId(), alphaOne);
  run(QStringLiteral("Go To Link 3"));
  EXPECT_EQ(selectedId(), alphaOne) << "a link to a deleted record leaves the selection";
}

TEST_F(BrowserNotesTest, TheNotesWindowOpensForTheSelectedNode) {
  ASSERT_TRUE(store().insertNode2(shelf, QStringLiteral("class note")));
  select(shelf);
  run(QStringLiteral("Notes Browser and Edit"));
  viewers::FormNote& notes = viewers::FormNote::instance();
  EXPECT_TRUE(notes.isVisible());
  EXPECT_FALSE(notes.isModal());
  EXPECT_EQ(notes.bookID(), shelf);
  EXPECT_EQ(notes.rt1().Text(), "class note");

  // A changed note of the class is offered for saving when another node's
  // notes are asked for.
  notes.rt1().setText(QStringLiteral("changed"));
  select(alphaOne);
  prompter.answer(platform::ui::vbYes);
  run(QStringLiteral("Notes Browser and Edit"));
  EXPECT_EQ(prompter.boxes().back().prompt, "Want Save Change?");
  EXPECT_EQ(notes.bookID(), alphaOne);
  EXPECT_EQ(store().getNode2(shelf), "changed");

  tree()->setSelectedNode(nullptr);
  run(QStringLiteral("Notes Browser and Edit"));
  EXPECT_EQ(notes.bookID(), 0);
}

}  // namespace
}  // namespace browsertest

}  // namespace browser
