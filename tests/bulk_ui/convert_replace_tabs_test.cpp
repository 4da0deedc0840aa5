/*
 * Exercises page-to-text conversion, text replacement and removal of blank lines in both bulk
 * windows. A search fills list 10 for conversion or list 11 for replacement, a button selects all
 * rows, and the command works through them and reports a count. Converted rows leave their list,
 * while rows that failed or were only replaced stay, and later steps of a test build on that and
 * on the selection still standing. The windows are shared instances, so each fixture resets the
 * fields that its tests depend on.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "platform/locations.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "tests/bulk_ui/form_driving.h"
#include "tests/store/library_fixture.h"
#include "tests/support/scripted_prompter.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"

namespace {

using bulk::ui::Form批量修改书库;
using bulk::ui::Form批量处理文件;

using bulkuitest::child;
using bulkuitest::click;
using bulkuitest::type;

// A minimal page whose %1 is filled with the visible text. The markup round it lets a test see
// whether a file still holds HTML or the extracted text.
const QString kPageHtml = QStringLiteral("<html><body><p>%1</p></body></html>");

// Items and column headers of a ReportListView count from 1, so both helpers run up to and
// including the count.
QStringList firstColumn(toolkit::ReportListView& list) {
  QStringList t;
  for (int i = 1; i <= list.count(); ++i) t << list.item(i)->text();
  return t;
}

QStringList headers(toolkit::ReportListView& list) {
  QStringList t;
  for (int i = 1; i <= list.columnHeaderCount(); ++i) t << list.columnHeader(i)->text();
  return t;
}

toolkit::RichTextBox& definitionsBox(QWidget& form) {
  return child<toolkit::RichTextBox>(form, "Text26");
}

// A window with one of its lists.
struct BulkFormRef {
  BulkFormRef(QWidget& f, QWidget& l) : form(f), list(l) {}
  QWidget& form;
  QWidget& list;
};

void tick(QWidget& form, const char* name, bool on) {
  child<QCheckBox>(form, name).setChecked(on);
}

// ---- Controls of both windows ----

struct ControlText {
  // The control's object name, by which child<> finds it. The index in brackets is part of the
  // name, as in "Command36(3)".
  const char* name;
  const char* text;
  const char* toolTip;
};

void expectButtons(QWidget& form, const std::vector<ControlText>& buttons) {
  for (const ControlText& k : buttons) {
    const auto& button = child<QPushButton>(form, k.name);
    EXPECT_EQ(button.text(), QString::fromUtf8(k.text)) << k.name;
    EXPECT_EQ(button.toolTip(), QString::fromUtf8(k.toolTip)) << k.name;
  }
}

TEST(ConvertReplaceControls, BothWindowsHaveTheirTextsDefaultsAndLayouts) {
  Form批量修改书库& lib = Form批量修改书库::instance();
  expectButtons(
      lib,
      {{"Command15", "Search Type", "Search with limited type"},
       {"Command31", "Convert HTM To TXT", "convert HTM doc to txt docs inside lib"},
       {"Command36(3)", "Full Sel", "Select All records in listview"},
       {"Command19", "Load Defines", "Import defines of source and replace strings to the textbox"},
       {"Command18", "Save defines",
        "Export defines of source and replace strings in the textbox to a file"},
       {"Command17", "Search Txt Doc", ""},
       {"Command32", "Do Replace", "do context replacement of selected docs inside lib"},
       {"Command50", "Remove Null Lines", "Remove null lines inside selected docs"},
       {"Command36(1)", "Full Sel", "Select all records in listview(to do replace)"}});
  Form批量处理文件& files = Form批量处理文件::instance();
  expectButtons(files,
                {{"Command15", "Search Files", "Search files by Assigned extension"},
                 {"Command20", "...", "Select destination path"},
                 {"Command31", "Do Convert", "Do convert Htm file to text file in OS"},
                 {"Command36(3)", "Sel All", "Select all records in listview"},
                 {"Command17", "Search Files", "Search files by Assigned extension"},
                 {"Command32", "Do Replace", "Do replace selcted files in OS"},
                 {"Command50", "Do Del Null Lines", "Do delete null lines of selected files in OS"},
                 {"Command36(1)", "Sel All", "Select all records in listview"}});
  EXPECT_EQ(child<QLineEdit>(lib, "Text27").text(), "htm");
  EXPECT_EQ(child<QLineEdit>(files, "Text27").text(), "htm");
  EXPECT_EQ(child<QLineEdit>(files, "Text28").text(), "");
  EXPECT_EQ(lib.findChild<QLineEdit*>("Text28", Qt::FindDirectChildrenOnly), nullptr);
  struct Check {
    QWidget* form;
    const char* name;
    const char* text;
    bool checked;
  };
  // Sub-classes and sub-folders are included by default, while deleting the source files is off. A
  // conversion therefore keeps its pages unless the user asks otherwise.
  for (const Check& k : std::vector<Check>{{&lib, "Check13", "Inc SubClass", true},
                                           {&lib, "Check12", "Inc SubClass", true},
                                           {&files, "Check13", "Inc subPath", true},
                                           {&files, "Check12", "Inc subPath", true},
                                           {&files, "Check14", "Del src Files", false}}) {
    const auto& box = child<QCheckBox>(*k.form, k.name);
    EXPECT_EQ(box.text(), k.text) << k.name;
    EXPECT_EQ(box.isChecked(), k.checked) << k.name;
  }
  EXPECT_EQ(child<QCheckBox>(files, "Check13").toolTip(), "Include sub path when do search files");
  EXPECT_EQ(child<QLabel>(lib, "Label40").text(),
            "demo: separate src and replace string with '\\#/'");
  EXPECT_EQ(child<QLabel>(files, "LabelText26").text(), "src and Replace:");
  EXPECT_EQ(definitionsBox(lib).Text(), "");
  EXPECT_EQ(definitionsBox(lib).verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // The definitions box fills the upper part of tab 12, its list the lower.
  for (BulkFormRef form : {BulkFormRef(lib, lib.lvws(11)), BulkFormRef(files, files.lvws(11))}) {
    // geometry() is relative to the parent widget, so the comparison means something only while
    // the box and the list have the same parent.
    EXPECT_GT(form.list.geometry().top(), definitionsBox(form.form).geometry().bottom());
  }
}

// ---- The library window ----

class LibraryConvertTabs : public storetest::LibraryTest {
 protected:
  // Src holds an "htm" page, an "html" page, a text and a media book, and its sub-class Sub holds
  // one more "htm" page. The counts in the tests follow from this: 3 "htm" rows with sub-classes,
  // 2 without.
  void SetUp() override {
    LibraryTest::SetUp();
    src = book.insertPathBT("Src", 1);
    sub = book.insertPathBT("Sub", src);
    page = addPage(src, "Page", "htm", "Hello page");
    doc = addPage(src, "Doc", "html", "Other doc");
    notes = book.insertText(src, "Notes", "ab");
    inner = addPage(sub, "Inner", "htm", "Inner page");
    // The media book has the format "htm" as well, so a search for pages lists it. This lets a
    // test check that the conversion itself passes it over.
    addRow(kMedia, src, "clip", false, 0x20 | ctreebook::attrMedia);
    addContent(kMedia, "htm", 10);
    form.setCbook(book);
    form.setBooklxid(src);
    form.show();
    // The definitions box belongs to the shared window and would otherwise still hold the rules of
    // an earlier test.
    definitionsBox(form).setText(QString());
  }
  void TearDown() override {
    form.close();
    LibraryTest::TearDown();
  }
  qint32 addPage(qint32 pid, const char* title, const char* format, const char* text) {
    const QByteArray bytes = kPageHtml.arg(QString::fromUtf8(text)).toUtf8();
    // The length handed over is that of the UTF-8 bytes, which for text outside ASCII is larger
    // than the number of characters.
    return book.insertBinData(pid, title, bytes, static_cast<qint32>(bytes.size()), format);
  }
  static constexpr qint32 kMedia = 900;
  Form批量修改书库& form = Form批量修改书库::instance();
  qint32 src = 0, sub = 0, page = 0, doc = 0, notes = 0, inner = 0;
};

// "htm" does not list an "html" book and "html" does; the new name is shown
// only, the title stays, the format becomes "txt" and the row leaves the
// list; a media book is never converted.
TEST_F(LibraryConvertTabs, PagesBecomeTextBooksUnderTheirTitles) {
  toolkit::ReportListView& list = form.lvws(10);
  click(form, "Command15");
  // Page, clip and Inner are found. Doc has the format "html" and is left out, so formats are
  // compared whole and not by their beginning.
  EXPECT_EQ(form.statusText(), "3 docs searched.");
  EXPECT_EQ(headers(list), (QStringList{"New Name", "Old Name", "Old Size", "Old Type"}));
  EXPECT_EQ(firstColumn(list), (QStringList{"Page.txt", "clip.txt", "Inner.txt"}));
  // Without sub-classes Inner drops out and two rows are left. The box is ticked again because the
  // last part of the test needs Inner.
  tick(form, "Check13", false);
  click(form, "Command15");
  EXPECT_EQ(form.statusText(), "2 docs searched.");
  tick(form, "Check13", true);

  // The spaces round the type must be ignored, or the search would not find Doc.
  type(form, "Text27", " html ");
  click(form, "Command15");
  ASSERT_EQ(firstColumn(list), QStringList{"Doc.txt"});
  click(form, "Command36(3)");
  click(form, "Command31");
  EXPECT_EQ(form.statusText(), "1 docs converted.");
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(book.BTByID(doc), "Doc");
  EXPECT_EQ(book.gsByid(doc), "txt");
  EXPECT_TRUE(book.getTextNR(doc).contains("Other doc"));

  type(form, "Text27", "htm");
  click(form, "Command15");
  click(form, "Command36(3)");
  click(form, "Command31");
  EXPECT_EQ(form.statusText(), "2 docs converted.");
  // All three rows were selected, but the media book is neither converted nor counted. It keeps
  // its row and its format.
  EXPECT_EQ(firstColumn(list), QStringList{"clip.txt"});
  EXPECT_EQ(book.gsByid(kMedia), "htm");
  EXPECT_EQ(book.gsByid(inner), "txt");
  EXPECT_EQ(book.BTByID(page), "Page");
}

TEST_F(LibraryConvertTabs, SearchesNeedASourceClass) {
  form.text1().setEditText("no such class");
  for (const char* search : {"Command15", "Command17"}) {
    // The status is emptied before each search, so the message of the first can't pass for that of
    // the second.
    form.showStatus(QString());
    click(form, search);
    EXPECT_EQ(form.statusText(), "Please select right book class to process!") << search;
  }
}

// The box's lines, typed with line breaks, reach the store as several
// definitions, chained in their order; the rows stay, and the rules stay the
// store's after the window has closed.
TEST_F(LibraryConvertTabs, ReplaceAppliesTheTypedDefinitionsInOrder) {
  struct Case {
    const char* typed;
    const char* before;
    const char* after;
  };
  click(form, "Command17");
  EXPECT_EQ(headers(form.lvws(11)), (QStringList{"Old Name", "Old Size", "Old Type"}));
  ASSERT_EQ(firstColumn(form.lvws(11)), QStringList{"Notes"});
  // Rules run one after the other over the whole text: "ab" becomes "bb" and then "cc". A line
  // without separator deletes its text, so "xax x" leaves "a ". Only the first separator splits a
  // line: "1" is replaced by "2\#/3", with the second separator kept as text.
  for (const Case& k : std::vector<Case>{{"a\\#/b\nb\\#/c", "ab", "cc"},
                                         {"x", "xax x", "a "},
                                         {"1\\#/2\\#/3", "a1b1", "a2\\#/3b2\\#/3"}}) {
    // The book gets a new text for each case, since the run before has overwritten it.
    ASSERT_TRUE(book.putNR(notes, k.before));
    definitionsBox(form).setText(QString());
    definitionsBox(form).setFocus();
    for (const QString& line : QString::fromUtf8(k.typed).split('\n')) {
      QTest::keyClicks(&definitionsBox(form), line);
      // Return also follows the last line, so the box ends in a line break. That empty last line
      // must not count as a rule.
      QTest::keyClick(&definitionsBox(form), Qt::Key_Return);
    }
    click(form, "Command36(1)");
    click(form, "Command32");
    EXPECT_EQ(form.statusText(), "1 docs replaced.") << k.typed;
    EXPECT_EQ(book.getTextNR(notes), k.after) << k.typed;
    EXPECT_EQ(form.lvws(11).count(), 1);
  }
  form.close();
  // The last case left the rule from "1" to "2\#/3". Calling the store directly after the window
  // has closed shows that the rules live in the store and not in the window.
  ASSERT_TRUE(book.putNR(notes, "1"));
  EXPECT_TRUE(book.s_replaceStrNR(notes));
  EXPECT_EQ(book.getTextNR(notes), "2\\#/3");
}

// An empty box leaves no rules: no book changes, so none is written or
// counted. The blank-row rule of the library keeps a blank row of 15 or more
// characters, and a last row without a line end stays so.
TEST_F(LibraryConvertTabs, EmptyDefinitionsAndBlankRows) {
  const qint32 second = book.insertText(sub, "Second", "unchanged");
  // Four rows: "a", one of 20 spaces, an empty one, and "b" without a line end. They tell apart a
  // row that is blank but long from one that is really empty.
  const QString rows = "a\r\n" + QString(20, ' ') + "\r\n\r\nb";
  ASSERT_TRUE(book.putNR(notes, rows.toUtf8()));
  click(form, "Command17");
  EXPECT_EQ(form.statusText(), "2 docs searched.");
  click(form, "Command36(1)");
  click(form, "Command32");
  // Both books are selected, yet none is counted: the count covers books whose text changed and
  // not rows visited.
  EXPECT_EQ(form.statusText(), "0 docs replaced.");
  EXPECT_EQ(book.getTextNR(notes), rows);
  EXPECT_EQ(book.getTextNR(second), "unchanged");
  // No new selection is needed, as the rows stayed listed and selected after the first command.
  click(form, "Command50");
  EXPECT_EQ(form.statusText(), "1 docs replaced.");
  // Just the empty row is gone. The 20 spaces are above the limit of 15 and stay. The other book
  // has no blank row, so it is not counted.
  EXPECT_EQ(book.getTextNR(notes), "a\r\n" + QString(20, ' ') + "\r\nb");
  EXPECT_EQ(form.lvws(11).count(), 2);
}

// ---- The file window ----

class FileConvertTabs : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    form.show();
    // The source folder is typed in as a path and gets its files later, in the test itself.
    form.text1().setEditText(path("src"));
    form.setLastFolder(QString());
    // Fields and ticks are set one by one because the window keeps what the test before typed and
    // ticked.
    type(form, "Text27", "htm");
    type(form, "Text28", "");
    tick(form, "Check13", true);
    tick(form, "Check12", true);
    tick(form, "Check14", false);
    definitionsBox(form).setText(QString());
  }
  void TearDown() override { form.close(); }
  // Writes one HTML page at a path relative to the temporary folder and returns what writeFile
  // returns.
  QString page(const char* name, const char* text) {
    return writeFile(name, kPageHtml.arg(QString::fromUtf8(text)).toUtf8());
  }
  bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
  Form批量处理文件& form = Form批量处理文件::instance();
};

// Without a destination each page gets its ".txt" beside it, also in
// sub-folders; without "Inc subPath" only the top folder is listed.
TEST_F(FileConvertTabs, PagesGetTheirTextBesideThem) {
  page("src/top.htm", "top text");
  page("src/one/p1.htm", "first page");
  page("src/two/p2.htm", "second page");
  page("src/two/other.html", "not listed");
  type(form, "Text27", "");
  tick(form, "Check13", false);
  click(form, "Command15");
  EXPECT_EQ(form.statusText(), "1 files searched.");
  tick(form, "Check13", true);
  click(form, "Command15");
  EXPECT_EQ(form.statusText(), "3 files searched.");
  EXPECT_EQ(headers(form.lvws(10)).first(), "Old Name");
  click(form, "Command36(3)");
  click(form, "Command31");
  EXPECT_EQ(form.statusText(), "3 files converted.");
  // Converted rows leave the list, so an empty list means that no page failed.
  EXPECT_EQ(form.lvws(10).count(), 0);
  for (const char* name : {"src/top.txt", "src/one/p1.txt", "src/two/p2.txt"}) {
    EXPECT_TRUE(exists(name)) << name;
  }
  EXPECT_TRUE(readFile(path("src/one/p1.txt")).contains("first page"));
  // "Del src Files" is off, so the page stays next to its new text.
  EXPECT_TRUE(exists("src/one/p1.htm"));
  EXPECT_FALSE(exists("src/two/other.txt"));
}

// A missing destination is made and takes every text, sub-folders not
// mirrored; the pages go once written, but one whose text is empty stays
// with its row, and a ".txt" converted onto itself keeps its new text.
TEST_F(FileConvertTabs, DestinationIsMadeAndPagesGoOnlyWhenWritten) {
  page("src/a.htm", "alpha");
  page("src/deep/b.htm", "beta");
  // The page has a body but no text. It yields nothing to write, so it must count as failed: no
  // deletion and no leaving the list.
  writeFile("src/empty.htm", "<html><body></body></html>");
  // Neither "out" nor "out/new" is there yet, so both levels have to be made. The slash at the end
  // must not disturb the file names put together from it.
  type(form, "Text28", path("out/new") + "/");
  tick(form, "Check14", true);
  click(form, "Command15");
  click(form, "Command36(3)");
  click(form, "Command31");
  EXPECT_EQ(form.statusText(), "2 files converted.");
  EXPECT_TRUE(readFile(path("out/new/a.txt")).contains("alpha"));
  // b.htm came from src/deep, but its text lands directly in out/new.
  EXPECT_TRUE(readFile(path("out/new/b.txt")).contains("beta"));
  EXPECT_FALSE(exists("src/a.htm"));
  EXPECT_FALSE(exists("src/deep/b.htm"));
  EXPECT_TRUE(exists("src/empty.htm"));
  EXPECT_EQ(form.lvws(10).count(), 1);

  // The file is named ".txt" but holds HTML. With no destination its text goes beside it under the
  // same name, so source and target are one file.
  page("src/self.txt", "own text");
  type(form, "Text27", "txt");
  type(form, "Text28", "");
  tick(form, "Check13", false);
  click(form, "Command15");
  click(form, "Command36(3)");
  click(form, "Command31");
  EXPECT_EQ(form.statusText(), "1 files converted.");
  // Deleting the sources is still switched on. Removing the page after writing would here remove
  // the new text, so the file has to survive.
  ASSERT_TRUE(exists("src/self.txt"));
  const QByteArray text = readFile(path("src/self.txt"));
  EXPECT_TRUE(text.contains("own text"));
  EXPECT_FALSE(text.contains("<p>"));
}

// A destination that cannot be made fails every row and deletes no page; a
// page gone since the search fails its own row only.
TEST_F(FileConvertTabs, BadDestinationAndVanishedPagesFailTheirRows) {
  page("src/a.htm", "alpha");
  page("src/b.htm", "beta");
  page("src/gone.htm", "gone");
  // "blocker" is a plain file, so no folder can be made below it and "blocker/out" has to fail.
  writeFile("blocker", "a file where a folder should be made");
  tick(form, "Check14", true);
  click(form, "Command15");
  type(form, "Text28", path("blocker/out"));
  click(form, "Command36(3)");
  click(form, "Command31");
  EXPECT_EQ(form.statusText(), "0 files converted.");
  EXPECT_EQ(form.lvws(10).count(), 3);
  // Deletion is switched on, so these pages are still there only because no text was written for
  // them.
  for (const char* name : {"src/a.htm", "src/b.htm", "src/gone.htm"}) EXPECT_TRUE(exists(name));

  // The file goes but its row stays selected from before. The next click runs over all three rows
  // without a new selection, converts a and b, and leaves the row of gone.htm behind.
  QFile::remove(path("src/gone.htm"));
  type(form, "Text28", path("out"));
  click(form, "Command31");
  EXPECT_EQ(form.statusText(), "2 files converted.");
  EXPECT_EQ(form.lvws(10).count(), 1);
  EXPECT_FALSE(exists("out/gone.txt"));
}

// The destination picker starts in Des Path when it exists, else in the
// source box's text; the answer becomes Des Path and the last folder.
TEST_F(FileConvertTabs, DestinationPicker) {
  QDir().mkpath(path("there"));
  testsupport::ScriptedPrompter prompter;
  // The answers are used up in order, one per click: a folder that doesn't exist, one that does,
  // and a cancel.
  prompter.answer(path("missing"))
      .answer(path("there"))
      .answer(testsupport::ScriptedPrompter::Cancel{});
  click(form, "Command20");
  EXPECT_EQ(prompter.prompts().last(), "Please select a path to save refults.");
  EXPECT_EQ(prompter.lastInitialPath(), path("src"));
  // A chosen folder that doesn't exist is still taken over as destination and as last folder. The
  // status line just says so, and the conversion can make the folder later.
  EXPECT_EQ(child<QLineEdit>(form, "Text28").text(), path("missing"));
  EXPECT_EQ(form.statusText(), " path is not exist.");
  EXPECT_EQ(form.lastFolder(), path("missing"));
  click(form, "Command20");
  EXPECT_EQ(form.lastFolder(), path("there"));
  click(form, "Command20");
  EXPECT_EQ(prompter.lastInitialPath(), path("there"));
  // The cancel changes nothing: the destination chosen before stays in the box.
  EXPECT_EQ(child<QLineEdit>(form, "Text28").text(), path("there"));
  EXPECT_TRUE(prompter.done());
}

// UTF-8, GB18030 and UTF-16 files keep their text (GB18030 its encoding); a
// binary file named ".txt" is left byte for byte; the rows stay listed.
TEST_F(FileConvertTabs, ReplaceAndBlankLinesKeepEveryEncoding) {
  // The last character lies outside the 16-bit range: it is a surrogate pair in UTF-16 and four
  // bytes in GB18030. A conversion that handled single units would damage it.
  const QString text = QString::fromUtf8("中文 ab 𝄞");
  // The two bytes are the byte order mark of little-endian UTF-16. They are expected again in
  // front of the replaced text.
  QByteArray utf16("\xFF\xFE", 2);
  utf16 += platform::text::encodeUtf16Le(text);
  writeFile("src/utf8.txt", text.toUtf8());
  writeFile("src/sub/gb.txt", platform::text::encodeGb18030(text));
  writeFile("src/utf16.txt", utf16);
  // The length 7 is given because the text has a zero byte inside and would otherwise end after
  // "ab". It also contains "ab", so a replacement made by mistake would show.
  const QByteArray binary("ab\0\r\nab", 7);
  writeFile("src/binary.txt", binary);
  click(form, "Command17");
  EXPECT_EQ(form.statusText(), "4 files searched.");
  definitionsBox(form).setText(QString::fromUtf8("a\\#/b\nb\\#/c\n中文\\#/汉字"));
  click(form, "Command36(1)");
  click(form, "Command32");
  // The message names the file that was passed over, after the count of those that were replaced.
  const QString note = " binary.txt: not a text in a known encoding; left as it was.";
  EXPECT_EQ(form.statusText(), "3 files replaced." + note);
  // The rules are chained again: "ab" turns into "bb" and then "cc", and the third rule changes
  // the Chinese word.
  const QString replaced = QString::fromUtf8("汉字 cc 𝄞");
  EXPECT_EQ(readFile(path("src/utf8.txt")), replaced.toUtf8());
  EXPECT_EQ(readFile(path("src/utf16.txt")), "\xFF\xFE" + platform::text::encodeUtf16Le(replaced));
  EXPECT_EQ(readFile(path("src/sub/gb.txt")), platform::text::encodeGb18030(replaced));
  EXPECT_EQ(readFile(path("src/binary.txt")), binary);
  EXPECT_EQ(form.lvws(11).count(), 4);

  // The file is rewritten after the search, and its row is still selected. The command therefore
  // has to read the file again and can't rely on what it saw before.
  writeFile("src/utf8.txt", "a\r\n" + QByteArray(20, ' ') + "\r\n\r\nb");
  click(form, "Command50");
  EXPECT_EQ(form.statusText(), "1 files replaced." + note);
  // The file window also removes the row of 20 spaces, which the library window keeps. The UTF-16
  // and GB18030 files have no blank rows, so one file is counted.
  EXPECT_EQ(readFile(path("src/utf8.txt")), "a\r\nb");
  EXPECT_EQ(readFile(path("src/binary.txt")), binary);
}

// Stop during a replacement over 200 files: each file holds its old or its
// new text whole, and the count is the number holding the new one.
TEST_F(FileConvertTabs, StopDuringReplaceLeavesEveryFileWhole) {
  constexpr int kFiles = 200;
  const QByteArray old = QByteArray("old line\r\n").repeated(500);
  // The numbers are padded to three digits, f000 to f199, so the names have one length and sort in
  // the order of the numbers.
  for (int i = 0; i < kFiles; ++i) writeFile(QString("src/f%1.txt").arg(i, 3, 10, QChar('0')), old);
  click(form, "Command17");
  definitionsBox(form).setText("old\\#/new");
  click(form, "Command36(1)");
  int processed = 0;
  const QMetaObject::Connection stopper = QObject::connect(
      &form.StatusBar1(), &QStatusBar::messageChanged, &form, [&](const QString& message) {
        // The test on the message comes first, so only messages about a file are counted. At the
        // 80th, Stop is clicked from inside the run. That file is still finished, which gives 80
        // replaced files.
        if (message.startsWith("Processing<") && ++processed == 80) {
          click(form, "Command49");
        }
      });
  click(form, "Command32");
  const QByteArray changed = QByteArray("new line\r\n").repeated(500);
  int replaced = 0;
  for (int i = 0; i < kFiles; ++i) {
    const QByteArray bytes = readFile(path(QString("src/f%1.txt").arg(i, 3, 10, QChar('0'))));
    // A file is either the old or the new text over its full 5000 bytes. A half-written or mixed
    // one would match neither.
    EXPECT_TRUE(bytes == old || bytes == changed) << i;
    replaced += bytes == changed;
  }
  EXPECT_EQ(replaced, 80);
  EXPECT_EQ(form.statusText(), QString::number(replaced) + " files replaced.");
  // The handler counts in a local variable of this test while the status bar lives on, so the
  // connection has to end here.
  QObject::disconnect(stopper);
}

// Load starts in the last folder (else the program's folder) and replaces
// the box by the file's text; Save asks before replacing a file, and No
// writes nothing.
TEST_F(FileConvertTabs, LoadAndSaveDefinitions) {
  // The program's folder is a setting shared by the whole process. It points into the temporary
  // folder for this test and is reset at the end.
  platform::locations::setAppPath(path("app"));
  const QString defs = writeFile("defs/one.txt", "a\\#/b\r\nc\\#/d\r\n");
  testsupport::ScriptedPrompter prompter;
  prompter.answer(testsupport::ScriptedPrompter::Cancel{}).answer(defs);
  click(form, "Command19");
  EXPECT_EQ(prompter.prompts().last(), "Please Select Replacement Definitation File.");
  EXPECT_EQ(prompter.lastFilter(), "Text File(*.txt)|*.txt");
  EXPECT_EQ(prompter.lastInitialPath(), platform::locations::appPath());
  // The first dialog was cancelled, so the box stays empty.
  EXPECT_EQ(definitionsBox(form).Text(), "");
  form.setLastFolder(path("defs"));
  click(form, "Command19");
  EXPECT_EQ(prompter.lastInitialPath(), path("defs"));
  EXPECT_EQ(definitionsBox(form).Text(), "a\\#/b\r\nc\\#/d\r\n");

  definitionsBox(form).setText("x\\#/y");
  const QString target = writeFile("defs/saved.txt", "old definitions");
  // The name is given without extension, yet the question about overwriting comes up. So ".txt"
  // was added before looking whether the file exists, and saved.txt was found.
  prompter.answer(path("defs/saved")).answer(platform::ui::vbNo);
  click(form, "Command18");
  // The overwrite question is the last prompt by now, so the file dialog's text is the one before
  // it.
  EXPECT_EQ(prompter.prompts().at(prompter.prompts().size() - 2),
            "Please Select A file to Save Replacement Definations.");
  EXPECT_EQ(prompter.boxes().back().prompt, "File Exist, Overwrited?");
  EXPECT_EQ(prompter.boxes().back().title, "Note");
  EXPECT_EQ(readFile(target), "old definitions");
  prompter.answer(target).answer(platform::ui::vbYes);
  click(form, "Command18");
  // The box holds a single line without a line break, and the saved file ends it with one. The
  // name that already had ".txt" did not get a second one.
  EXPECT_EQ(readFile(target), "x\\#/y\r\n");
  // The dialog opens in the folder of the file saved last, with its title.
  EXPECT_EQ(prompter.lastInitialPath(), path("defs/saved"));
  EXPECT_TRUE(prompter.done());
  platform::locations::setAppPath(QString());
}

}  // namespace
