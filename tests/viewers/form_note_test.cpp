/*
 * Runs FormNote against a real library file: showing notes, saving, import and export, and the
 * links in the combo box. The form is reached through one shared instance, which must be given the
 * library before the book id. Dialogs and message boxes take their answers from the prompter in
 * the order queued, so answers are queued before the click that uses them, and the link picker is
 * scripted likewise. The results are then read back from the store, the exported files and the
 * status bar.
 */
#include "viewers/form_note.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QStatusBar>

#include "foundation/mod_public.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "tests/support/crafted_sql.h"
#include "tests/viewers/picture_library.h"
#include "tests/viewers/viewer_fixture.h"
#include "toolkit/picture_box.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/class_book_picker.h"

namespace {

using viewers::FormNote;

// Answers each picking with the next scripted id (0: closed without a
// choice, which answers the preset) and records the presets.
class NoteLinkPicker : public viewers::ClassBookPicker {
 public:
  // An exhausted script counts as 0, so an unexpected picking changes nothing. Answering the
  // preset means the form can tell "no choice" only by comparing the result with what it passed
  // in.
  viewers::Pick pick(store::Library&, qint32 preselectedId) override {
    presets.push_back(preselectedId);
    const qint32 id = answers.empty() ? 0 : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return {id != 0 ? id : preselectedId, {}};
  }
  std::vector<qint32> answers;
  std::vector<qint32> presets;
};

class FormNoteTest : public viewertest::ViewerTest {
 protected:
  // Builds one class with two books, neither with a note or a link, so each test adds just what it
  // needs. The picker is registered globally and lastPath is static, hence both are set anew for
  // every test.
  void SetUp() override {
    ViewerTest::SetUp();
    lib = path("Notes.ebl");
    ASSERT_TRUE(store.createBookMDB(lib));
    ASSERT_TRUE(store.openDB(lib));
    cls = store.insertPathBT("Novels", 0);
    first = store.insertText(cls, "First", "one");
    second = store.insertText(cls, "Second", "two");
    viewers::setClassBookPicker(&picker);
    ModPublic::lastPath.clear();
  }
  // The order matters: the form was given a pointer to the store and goes while that is still
  // open, and the global picker pointer is cleared before the picker member dies with the fixture.
  void TearDown() override {
    delete &FormNote::instance();
    viewers::setClassBookPicker(nullptr);
    store.closeDB();
    ViewerTest::TearDown();
  }

  // The library comes before the id, because setting the id is what looks up the note. With an
  // unsaved note in the window, setting another id first asks whether to save.
  FormNote& open(qint32 id) {
    FormNote& note = FormNote::instance();
    note.setCbook(&store);
    note.setBookID(id);
    note.show();
    QApplication::processEvents();
    return note;
  }
  // The system message boxes shown (the fixture's prompter keeps the
  // program's own boxes under the same name).
  const auto& systemBoxes() const {
    return static_cast<const testsupport::ScriptedPrompter&>(prompter).boxes();
  }
  QString status() { return FormNote::instance().StatusBar1().currentMessage(); }
  QStringList links() {
    QStringList texts;
    QComboBox& combo = FormNote::instance().Combo1();
    for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
    return texts;
  }

  // Kept as a member because craftSql changes the library through its path, beside the open store.
  QString lib;
  ctreebook store;
  NoteLinkPicker picker;
  qint32 cls = 0;
  qint32 first = 0;
  qint32 second = 0;
};

TEST_F(FormNoteTest, BooksAndClassesShowTheirNotesAlike) {
  // Node 2 holds the text note; node 1, used further down, holds the file note together with its
  // format.
  ASSERT_TRUE(store.insertNode2(cls, "class note"));
  // Link 2 of the class leads to the second book, so the middle combo entry shows that path while
  // the unset ones keep their "Link" names.
  ASSERT_TRUE(store.insertBookLink(cls, second, 2));
  const struct {
    qint32 id;
    QString caption;
    QString text;
    QStringList links;
  } cases[] = {
      {first, "VORN-Note Browser and Edit -- Novels/First", "", {"Link1", "Link2", "Link3"}},
      {cls,
       "VORN-Note Browser and Edit -- Novels",
       "class note",
       {"Link1", "Novels/Second", "Link3"}},
  };
  for (const auto& c : cases) {
    FormNote& note = open(c.id);
    EXPECT_EQ(note.windowTitle(), c.caption);
    EXPECT_EQ(note.rt1().Text(), c.text);
    EXPECT_EQ(links(), c.links);
    EXPECT_FALSE(note.textChanged());
    ASSERT_NE(note.cmedia(), nullptr);
    EXPECT_EQ(note.cmedia()->currentControl(), nullptr);  // no file note: nothing shown
    // No answer is queued here: without a file note the export must report in the status bar and
    // open no dialog.
    note.Command4_Click();
    EXPECT_EQ(status(), "No Doc Note Found.");
    note.Command6_Click();
    QApplication::processEvents();
  }
}

TEST_F(FormNoteTest, ClosingAfterAChangeAsksWhetherToSave) {
  ASSERT_TRUE(store.insertNode2(first, "stored"));
  // No has to come first: it leaves "stored" in place for the second round, whereas Yes would
  // already have replaced it.
  for (const int answer : {platform::ui::vbNo, platform::ui::vbYes}) {
    FormNote& note = open(first);
    note.rt1().setText("typed");
    EXPECT_TRUE(note.textChanged());
    prompter.answer(answer);
    note.Command6_Click();
    ASSERT_TRUE(prompter.done());
    EXPECT_EQ(systemBoxes().back().prompt, "Want Save Change?");
    EXPECT_EQ(systemBoxes().back().title, "Note");
    EXPECT_EQ(store.getNode2(first), answer == platform::ui::vbYes ? "typed" : "stored");
    QApplication::processEvents();
  }
  // Unchanged: no question.
  FormNote& note = open(first);
  note.Command6_Click();
  // The two boxes are those of the loop; this third closing added none.
  EXPECT_EQ(systemBoxes().size(), 2u);
}

TEST_F(FormNoteTest, TextNotesAreImportedAndExportedAsPlainText) {
  FormNote& note = open(first);
  // The file starts with the UTF-16 little-endian byte order mark, so the import has to decode it
  // rather than read it as UTF-8. The line break must stay \r\n.
  const QString utf16 = writeFile(
      "in.txt", QByteArray("\xFF\xFE", 2) + platform::text::encodeUtf16Le(u"中文\r\nnote"));
  prompter.answer(utf16);
  note.Command1_Click();
  EXPECT_EQ(note.rt1().Text(), "中文\r\nnote");
  EXPECT_TRUE(note.textChanged());
  EXPECT_EQ(store.getNode2(first), "");  // stored only by Save
  EXPECT_EQ(ModPublic::lastPath, utf16);

  const QString out = path("out.txt");
  // Longer than the note on purpose: a write that did not cut the old file would leave its tail
  // behind.
  writeFile("out.txt", "old content, longer than the note");
  prompter.answer(out);
  prompter.answer(platform::ui::vbYes);  // replace the existing file
  note.Command2_Click();
  EXPECT_EQ(systemBoxes().back().prompt, out + " already exists.\nDo you want to replace it?");
  // Read as UTF-16 but written as UTF-8; the exact comparison also rules out a byte order mark in
  // front.
  EXPECT_EQ(readFile(out), QString("中文\r\nnote").toUtf8());
  EXPECT_EQ(status(), "Text Note Saved to File <" + out + ">.");
  EXPECT_EQ(prompter.lastFilter(), "txt file|*.txt");

  note.Command5_Click();
  EXPECT_EQ(store.getNode2(first), "中文\r\nnote");
  EXPECT_FALSE(note.textChanged());
}

TEST_F(FormNoteTest, FileNotesKeepTheirFormatAndTheirBytes) {
  const QByteArray pdf("%PDF-1.4 stored as it came\n%%EOF\n");
  ASSERT_TRUE(store.insertNode1(first, pdf, "pdf"));
  FormNote& note = open(first);
  // A bare name takes the note's format; the dialog offers that format.
  prompter.answer(path("export/chosen"));
  // The folder has to exist before the click, which is when the queued path is used and the file
  // written.
  QDir().mkpath(path("export"));
  note.Command4_Click();
  EXPECT_EQ(prompter.lastFilter(), "*.pdf|*.pdf");
  EXPECT_EQ(readFile(path("export/chosen.pdf")), pdf);
  EXPECT_EQ(status(), "Doc Note saved to file " + path("export/chosen.pdf") + " OK.");
  note.Command6_Click();
  QApplication::processEvents();

  // A damaged picture: the area stays empty, the stored bytes as they were.
  const QByteArray damaged("not a picture at all");
  const QString file = writeFile("broken.JPG", damaged);
  // The local reference hides the member id of the same name, even in its own initializer, hence
  // this->second.
  FormNote& second = open(this->second);
  prompter.answer(file);
  // Unlike a text import, this stores the file at once; no Save follows before the store is read
  // below.
  second.Command3_Click();
  EXPECT_EQ(status(), "File " + file + " saved as Doc Note OK.");
  QByteArray stored;
  QString gs;
  EXPECT_EQ(store.getNode1(this->second, stored, gs), damaged.size());
  EXPECT_EQ(stored, damaged);
  // The extension was "JPG" in the file name; the format is stored in lower case.
  EXPECT_EQ(gs, "jpg");
  // Closing and opening again makes the form load the picture from the store, not from the file
  // just chosen.
  second.Command6_Click();
  QApplication::processEvents();
  FormNote& again = open(this->second);
  auto* pictures = static_cast<toolkit::PictureBox*>(again.cmedia()->getControl("picture1"));
  EXPECT_TRUE(pictures->picture().isNull());
  prompter.answer(path("back.jpg"));
  // The export gives back the stored bytes, although they could not be shown as a picture.
  again.Command4_Click();
  EXPECT_EQ(readFile(path("back.jpg")), damaged);
}

// Every export asks before it replaces a file, on the name it writes, and
// never writes beside the name chosen; No leaves the file as it was.
TEST_F(FormNoteTest, ExportsAskBeforeReplacingTheFileTheyWrite) {
  ASSERT_TRUE(store.insertNode1(first, "%PDF-1.4 note", "pdf"));
  ASSERT_TRUE(store.insertNode2(first, "text note"));
  FormNote& note = open(first);
  const QString report = writeFile("report.txt", "the user's report");
  const QString reportPdf = writeFile("report.pdf", "the user's pdf");
  const QString bare = path("report");
  // The name chosen and the name written differ only when the format is added: "report" becomes
  // "report.pdf", while "report.txt" stays as it is although the note is a PDF.
  const struct {
    const char* name;
    std::function<void()> click;
    QString chosen;
    QString written;
  } cases[] = {
      {"text note", [&] { note.Command2_Click(); }, report, report},
      {"file note, its format added", [&] { note.Command4_Click(); }, bare, reportPdf},
      {"file note, another extension", [&] { note.Command4_Click(); }, report, report},
  };
  for (const auto& c : cases) {
    const QByteArray before = readFile(c.written);
    // Counted before the click, so that exactly one question per export is proved.
    const size_t boxes = systemBoxes().size();
    prompter.answer(c.chosen);
    prompter.answer(platform::ui::vbNo);
    c.click();
    ASSERT_TRUE(prompter.done()) << c.name;
    ASSERT_EQ(systemBoxes().size(), boxes + 1) << c.name;
    EXPECT_EQ(systemBoxes().back().prompt,
              c.written + " already exists.\nDo you want to replace it?")
        << c.name;
    EXPECT_EQ(readFile(c.written), before) << c.name;
  }
  // Both files are checked once more at the end, as a case might have written to the other one's
  // file.
  EXPECT_EQ(readFile(report), "the user's report");
  EXPECT_EQ(readFile(reportPdf), "the user's pdf");
}

// A save the store refuses keeps the typed note and the changed flag, says
// why, and keeps the window open on closing.
TEST_F(FormNoteTest, AFailedSaveKeepsTheNoteAndSaysWhy) {
  FormNote& note = open(first);
  // Both triggers are needed, since a save may insert a new row or update an existing one. Reading
  // still works, and an empty result from craftSql means success.
  ASSERT_EQ(testsupport::craftSql(lib,
                                  "CREATE TRIGGER full BEFORE UPDATE ON note BEGIN "
                                  "SELECT RAISE(ABORT, 'database or disk is full'); END;"
                                  "CREATE TRIGGER full2 BEFORE INSERT ON note BEGIN "
                                  "SELECT RAISE(ABORT, 'database or disk is full'); END;"),
            "");
  note.rt1().setText("typed, not yet stored");
  prompter.answer(platform::ui::vbOK);  // the message box that says why
  note.Command5_Click();
  EXPECT_TRUE(note.textChanged());
  EXPECT_EQ(note.rt1().Text(), "typed, not yet stored");
  EXPECT_TRUE(status().startsWith("Note saving failure: ")) << status().toStdString();
  EXPECT_TRUE(status().contains("full")) << status().toStdString();
  // The box and the status bar carry the same text, so the reason is still readable after the box
  // is gone.
  EXPECT_EQ(systemBoxes().back().prompt, status());

  // Closing asks, the save fails again: the window stays with the text.
  prompter.answer(platform::ui::vbYes);
  // Two answers for one click: Yes to the question about saving, then OK to the message that the
  // save failed.
  prompter.answer(platform::ui::vbOK);
  note.Command6_Click();
  EXPECT_TRUE(note.isVisible());
  EXPECT_TRUE(note.textChanged());
  EXPECT_EQ(note.rt1().Text(), "typed, not yet stored");
  // Another book is not shown over the unsaved note.
  prompter.answer(platform::ui::vbYes);
  prompter.answer(platform::ui::vbOK);
  // Changing the book tries to save first; as that fails, the form keeps its old id as well as its
  // text.
  note.setBookID(second);
  EXPECT_EQ(note.bookID(), first);
  EXPECT_EQ(note.rt1().Text(), "typed, not yet stored");
  // With the triggers gone the same save succeeds from the text still in the window, nothing
  // having been typed again.
  ASSERT_EQ(testsupport::craftSql(lib, "DROP TRIGGER full; DROP TRIGGER full2;"), "");
  note.Command5_Click();
  EXPECT_FALSE(note.textChanged());
  EXPECT_EQ(store.getNode2(first), "typed, not yet stored");
  EXPECT_TRUE(prompter.done());
}

TEST_F(FormNoteTest, LinksAreStoredOnlyForAChoice) {
  FormNote& note = open(first);
  picker.answers = {0};  // closed without a choice: answers the preset
  note.Combo1_Click(0);
  // An unset link opens the picker on the book itself, so the answer equals the book's own id and
  // must not be stored as a link.
  EXPECT_EQ(picker.presets, std::vector<qint32>{first});
  EXPECT_EQ(store.getBookLink(first, 1), 0);
  EXPECT_EQ(links(), (QStringList{"Link1", "Link2", "Link3"}));

  picker.answers = {second};
  // Combo entries count from 0 and links from 1: entry 1 is link 2 in the store and in the status
  // message.
  note.Combo1_Click(1);
  EXPECT_EQ(store.getBookLink(first, 2), second);
  EXPECT_EQ(links(), (QStringList{"Link1", "Novels/Second", "Link3"}));
  EXPECT_EQ(note.Combo1().currentText(), "Novels/Second");
  EXPECT_EQ(status(), "Link 2 directed to Novels/Second");
  // A set entry opens the picker on its link.
  picker.answers = {0};
  note.Combo1_Click(1);
  EXPECT_EQ(picker.presets.back(), second);
  // Closing the picker on a set link answers that same link, so it stays rather than being
  // cleared.
  EXPECT_EQ(store.getBookLink(first, 2), second);
}

TEST_F(FormNoteTest, ANewBookWhileOpenNeverTakesTheOldNote) {
  ASSERT_TRUE(store.insertNode2(first, "first note"));
  ASSERT_TRUE(store.insertNode2(second, "second note"));
  FormNote& note = open(first);
  note.rt1().setText("edited first");
  // No drops the edit: the first book keeps "first note", as checked after the save below.
  prompter.answer(platform::ui::vbNo);
  note.setBookID(second);
  EXPECT_EQ(note.rt1().Text(), "second note");
  EXPECT_FALSE(note.textChanged());
  note.rt1().setText("edited second");
  // The save must go to the book now shown; with a stale id the text would land on the first book.
  note.Command5_Click();
  EXPECT_EQ(store.getNode2(first), "first note");
  EXPECT_EQ(store.getNode2(second), "edited second");

  note.rt1().setText("second again");
  // Yes has to store the text under the old id before the new book's note replaces it in the
  // window.
  prompter.answer(platform::ui::vbYes);
  note.setBookID(first);
  EXPECT_EQ(store.getNode2(second), "second again");
  EXPECT_EQ(store.getNode2(first), "first note");
  EXPECT_EQ(note.rt1().Text(), "first note");
}

}  // namespace
