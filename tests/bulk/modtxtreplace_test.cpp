#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <map>

#include "bulk/file_bulk.h"
#include "bulk/modtxtreplace.h"
#include "foundation/cls_file_path.h"
#include "platform/text/encoding.h"
#include "tests/bulk/fake_list.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_lock.h"

namespace {

using bulktest::FakeList;
using Modtxtreplace::NumberedFile;

const QString kOpen = QStringLiteral("~~~\u300A  ");
const QString kClose = QStringLiteral("  \u300B");

// A list of extraction items: each text and old title `title`, tag `tag`.
void addExtractItem(FakeList& list, const QString& title, const QString& tag) {
  platform::ui::ListItem& item = list.add(list.count() + 1, QString(), title);
  item.setSubItem(1, title);
  item.setTag(tag);
}

class CombineFilesTest : public testsupport::TempDirTest {
 protected:
  clsFilePath fp;
};

// Parts in the order given, numbered as given, with and without tag lines;
// an empty file gives its tag line and four line ends; UTF-16, GB18030 and
// web pages are read as their text.
TEST_F(CombineFilesTest, CombinedTextLayout) {
  QByteArray utf16("\xFF\xFE", 2);
  for (const QChar c : QStringLiteral("wide \u5B57")) {
    utf16 += static_cast<char>(c.unicode() & 0xFF);
    utf16 += static_cast<char>(c.unicode() >> 8);
  }
  const std::vector<NumberedFile> files = {
      {2, writeFile("a.b.txt", "alpha")},
      {5, writeFile("empty.txt", "")},
      {6, writeFile("wide.txt", utf16)},
      {7, writeFile("old.txt", platform::text::encodeGb18030(u"\u53E4\u6587"))},
      {9, writeFile("page.HTM", "<html><body><p>Web</p></body></html>")},
  };
  const QString tagged = Modtxtreplace::combineFiles(fp, files, true);
  const QString page = fp.loadHtmToTxt(files[4].path);
  EXPECT_EQ(tagged, kOpen + "2" + kClose + "a_b\r\n\r\nalpha\r\n\r\n" + kOpen + "5" + kClose +
                        "empty\r\n\r\n\r\n\r\n" + kOpen + "6" + kClose +
                        "wide\r\n\r\nwide \u5B57\r\n\r\n" + kOpen + "7" + kClose +
                        "old\r\n\r\n\u53E4\u6587\r\n\r\n" + kOpen + "9" + kClose + "page\r\n\r\n" +
                        page + "\r\n\r\n");
  EXPECT_TRUE(page.contains("Web"));
  EXPECT_EQ(Modtxtreplace::combineFiles(fp, {files[0], files[1]}, false), "alpha\r\n\r\n\r\n\r\n");
}

// The file gets the text and one more line end in UTF-8; an existing file is
// replaced only on Yes, a read-only one too: it is taken away and a new,
// writable file takes its place, for a user as for the superuser. No leaves
// it with no status.
TEST_F(CombineFilesTest, WritingAskingAndStatus) {
  const std::vector<NumberedFile> files = {{1, writeFile("src/one.txt", "one")}};
  const QString target = path("books/novel.txt");
  QDir().mkpath(path("books"));
  EXPECT_EQ(Modtxtreplace::combineFilesTo(fp, "", files, true), "Please select a new file first.");
  EXPECT_EQ(Modtxtreplace::combineFilesTo(fp, target, {}, true), "No available files to combine.");
  EXPECT_FALSE(QFileInfo::exists(target));

  EXPECT_EQ(Modtxtreplace::combineFilesTo(fp, target, files, true),
            "Selected files combined to <" + target + ">\u3002");
  const QByteArray expected = (kOpen + "1" + kClose + "one\r\n\r\none\r\n\r\n\r\n").toUtf8();
  EXPECT_EQ(readFile(target), expected);

  writeFile("books/novel.txt", "old");
  QFile(target).setPermissions(QFileDevice::ReadOwner);
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbNo);
    EXPECT_EQ(Modtxtreplace::combineFilesTo(fp, target, files, false), "");
    EXPECT_EQ(prompter.prompts(), QStringList{"File exist,overwrited?"});
    EXPECT_EQ(prompter.boxes().at(0).title, "Note");
  }
  EXPECT_EQ(readFile(target), "old");
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbYes);
    EXPECT_TRUE(Modtxtreplace::combineFilesTo(fp, target, files, false).startsWith("Selected"));
  }
  EXPECT_EQ(readFile(target), "one\r\n\r\n\r\n");
  EXPECT_TRUE(QFileInfo(target).permissions() & QFileDevice::WriteOwner)
      << "a new file, not the read-only one written through";
}

// A write that fails (the file size limit reached) shows "Combining
// failure." and leaves the old file as it was; a new file written while the
// parts are read is removed again.
TEST_F(CombineFilesTest, FailedWriteKeepsTheOldFile) {
  const std::vector<NumberedFile> files = {{1, writeFile("big.txt", QByteArray(4096, 'x'))},
                                           {2, writeFile("more.txt", QByteArray(4096, 'y'))}};
  const QString target = writeFile("out.txt", "old");
  const QString fresh = path("fresh.txt");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 6000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  QString status;
  QString freshStatus;
  {
    testsupport::ScriptedPrompter prompter;
    prompter.answer(platform::ui::vbYes);
    status = Modtxtreplace::combineFilesTo(fp, target, files, true);
    freshStatus = Modtxtreplace::combineFilesTo(fp, fresh, files, true);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(status, "Combining failure.");
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(freshStatus, "Combining failure.");
  EXPECT_FALSE(QFileInfo::exists(fresh));
}

// A combined file of several megabytes, with a part larger than any write
// and parts across the writes' edges, holds the combined text whole; with
// the size limit reached after its first megabyte, nothing is left of it.
TEST_F(CombineFilesTest, FileOfSeveralMegabytes) {
  const std::vector<NumberedFile> files = {
      {1, writeFile("a.txt", QByteArray(700 * 1024, 'a'))},
      {2, writeFile("b.txt", QByteArray(2600 * 1024, 'b'))},
      {3, writeFile("c.txt", QByteArray(600 * 1024, 'c'))},
      {4, writeFile("d.txt", QStringLiteral("\u5B57").repeated(300 * 1024).toUtf8())},
  };
  const QString target = path("all.txt");
  EXPECT_TRUE(Modtxtreplace::combineFilesTo(fp, target, files, true).startsWith("Selected"));
  EXPECT_EQ(readFile(target), Modtxtreplace::combineFiles(fp, files, true).toUtf8() + "\r\n");

  const QString fresh = path("fresh.txt");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 1536 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const QString status = Modtxtreplace::combineFilesTo(fp, fresh, files, true);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(status, "Combining failure.");
  EXPECT_FALSE(QFileInfo::exists(fresh));
}

// A dangling link at the target is no new file to write while reading: it is
// replaced itself, never written through.
TEST_F(CombineFilesTest, LinkAtTheTargetIsReplacedItself) {
  const std::vector<NumberedFile> files = {{1, writeFile("one.txt", "one")}};
  const QString target = path("link.txt");
  ASSERT_TRUE(QFile::link(path("missing.txt"), target));
  EXPECT_TRUE(Modtxtreplace::combineFilesTo(fp, target, files, false).startsWith("Selected"));
  EXPECT_FALSE(QFileInfo(target).isSymLink());
  EXPECT_EQ(readFile(target), "one\r\n\r\n\r\n");
  EXPECT_FALSE(QFileInfo::exists(path("missing.txt")));
}

TEST(ModtxtreplaceModes, EntriesOfEachWindowAndTheTagQuestion) {
  EXPECT_EQ(Modtxtreplace::chosenMode("First 2 lines", true)->n, 2);
  EXPECT_TRUE(Modtxtreplace::chosenMode("First 2 lines", true)->joined);
  EXPECT_FALSE(Modtxtreplace::chosenMode("First 2 lines", false));
  EXPECT_EQ(Modtxtreplace::chosenMode("First 3 Lines", false)->n, 3);
  EXPECT_FALSE(Modtxtreplace::chosenMode("Line 3", false)->joined);
  EXPECT_FALSE(Modtxtreplace::chosenMode("Line 4", false));
  testsupport::ScriptedPrompter prompter;
  prompter.answer(QString("::")).answer(QString());
  const auto after = Modtxtreplace::chosenMode("After Tag String", false);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->after);
  EXPECT_EQ(after->tag, "::");
  EXPECT_FALSE(Modtxtreplace::chosenMode("Before Tag String", true));
  EXPECT_EQ(prompter.prompts(),
            (QStringList{"Please Enter Tag String.", "Please Enter Tag String:"}));
  EXPECT_EQ(prompter.boxes().size(), 0u);
}

// Max Len cuts in UTF-16 units, never inside a character beyond U+FFFF; 0
// leaves the text whole and a negative length changes nothing at all.
TEST(ModtxtreplaceProposals, MaxLenAndOneReadPerItem) {
  const QString title = QStringLiteral("A title of more than ten");
  const QString wide = QStringLiteral("abcdefghi\U0001F600xyz");
  std::map<QString, QString> texts = {{"1", "\r\n" + title + "\r\nsecond"}, {"2", wide}};
  int reads = 0;
  const auto textOf = [&](const QString& tag) {
    ++reads;
    return texts[tag];
  };
  struct Case {
    int maxLen;
    QStringList proposals;
  };
  for (const Case& k : std::vector<Case>{{10, {"A title of", "abcdefghi"}},
                                         {11, {"A title of ", "abcdefghi\U0001F600"}},
                                         {0, {title, wide}},
                                         {-1, {"old1", "old2"}}}) {
    FakeList list;
    addExtractItem(list, "old1", "1");
    addExtractItem(list, "old2", "2");
    reads = 0;
    Modtxtreplace::proposalsByLine(list, textOf, 1, false, k.maxLen);
    EXPECT_EQ(list.texts(), k.proposals) << k.maxLen;
    EXPECT_EQ(reads, k.maxLen < 0 ? 0 : 2);
    EXPECT_EQ(list.item(1)->subItem(1), "old1");
  }
}

TEST(ModtxtreplaceEdits, IndexStatesWidthsAndReplace) {
  for (const int n : {9, 10}) {
    FakeList list("13");
    for (int i = 1; i <= n; ++i) addExtractItem(list, "t" + QString::number(i), {});
    EXPECT_EQ(Modtxtreplace::editIndex(list, 0), "");
    EXPECT_EQ(list.tag(), "qsx");
    EXPECT_EQ(list.texts().first(), n == 9 ? "1_t1" : "01_t1");
    EXPECT_EQ(list.texts().last(), n == 9 ? "9_t9" : "10_t10");
    const QStringList indexed = list.texts();
    EXPECT_EQ(Modtxtreplace::editIndex(list, 1), "Index existed.");
    EXPECT_EQ(Modtxtreplace::editIndex(list, 0), "Index existed.");
    EXPECT_EQ(list.texts(), indexed);
    EXPECT_EQ(Modtxtreplace::editIndex(list, 2), "");
    EXPECT_EQ(list.texts().first(), "t1");
    EXPECT_EQ(list.tag(), "");
    EXPECT_EQ(Modtxtreplace::editIndex(list, 2), "No index now.");
  }
  // A fresh list's removal changes nothing and leaves the state empty.
  FakeList list("13");
  addExtractItem(list, "src string x", {});
  addExtractItem(list, "src stringy", {});
  addExtractItem(list, "ab", {});
  EXPECT_EQ(Modtxtreplace::editIndex(list, 2), "");
  EXPECT_EQ(list.texts(), (QStringList{"src string x", "src stringy", "ab"}));
  EXPECT_EQ(Modtxtreplace::editIndex(list, 2), "No index now.");
  Modtxtreplace::replaceInProposals(list, "src string ", "new ");
  EXPECT_EQ(list.texts(), (QStringList{"new x", "src stringy", "ab"}));
  Modtxtreplace::replaceInProposals(list, "", "z");
  EXPECT_EQ(list.texts().last(), "ab");
  // Index after, then a text cut short by hand ends the removal there.
  EXPECT_EQ(Modtxtreplace::editIndex(list, 1), "");
  list.item(2)->setText("x");
  EXPECT_EQ(Modtxtreplace::editIndex(list, 2), "");
  EXPECT_EQ(list.texts(), (QStringList{"new x", "x", "ab_3"}));
  EXPECT_EQ(list.tag(), "hsx");
}

class ApplyNamesTest : public testsupport::TempDirTest {
 protected:
  // Lists every file of the folder as the file window's search does.
  void listFolder() {
    engine.clearWorkList();
    engine.searchFiles(root(), "*", false);
    list.clear();
    for (int n = 1; n <= engine.workCount(); ++n) {
      const QString& file = engine.row(n).oldPath;
      addExtractItem(list, fp.getFileTitleName(file), file);
      list.item(list.count())->setSelected(true);
    }
  }
  // Applies the selected proposals; `afterEach` runs after each rename.
  int apply(const std::function<void()>& afterEach = {}) {
    return Modtxtreplace::applySelected(engine, list, [&](platform::ui::ListItem& item) {
      const bool renamed = Modtxtreplace::renameToProposal(fp, item);
      if (afterEach) afterEach();
      return renamed;
    });
  }
  QString root() const { return dir().chopped(1); }
  QStringList names() const { return QDir(dir()).entryList(QDir::Files, QDir::Name); }

  bulk::FileBulk engine;
  clsFilePath fp;
  FakeList list{"13"};
};

// A proposal is one name component: separators, "..", line breaks and
// characters no name may hold leave the file as it is; an existing target
// is never replaced; a further dot and an upper-case extension give the
// title with "_" and the extension in lower case; a second apply renames
// nothing.
TEST_F(ApplyNamesTest, ProposalsAreSingleNames) {
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "g.txt",
                           "Report.v2.TXT", "taken.txt", "vanish.txt"}) {
    writeFile(name, name);
  }
  listFolder();
  const std::map<QString, QString> proposals = {
      {"a", "../x"}, {"b", "what?"}, {"c", ".."},    {"d", "two\r\nlines"},
      {"e", "c:d"},  {"f", "fine"},  {"g", "taken"}, {"vanish", "gone"}};
  for (int i = 1; i <= list.count(); ++i) {
    const auto it = proposals.find(list.item(i)->text());
    if (it != proposals.end()) list.item(i)->setText(it->second);
  }
  QFile::remove(path("vanish.txt"));
  EXPECT_EQ(apply(), 2);
  EXPECT_EQ(names(), (QStringList{"Report_v2.txt", "a.txt", "b.txt", "c.txt", "d.txt", "e.txt",
                                  "fine.txt", "g.txt", "taken.txt"}));
  EXPECT_EQ(readFile(path("taken.txt")), "taken.txt");
  EXPECT_FALSE(QFileInfo::exists(path("../x.txt")));
  EXPECT_EQ(apply(), 0);
}

// Stop ends the apply after the current file: the count is what was
// renamed, and every file is whole under one of its names.
TEST_F(ApplyNamesTest, StopDuringAThousandRenames) {
  for (int i = 0; i < 1000; ++i) writeFile(QString("f%1.txt").arg(i, 4, 10, QChar('0')), "x");
  listFolder();
  for (int i = 1; i <= list.count(); ++i) list.item(i)->setText("n" + list.item(i)->text());
  int renamed = 0;
  const int done = apply([&] {
    if (++renamed == 300) engine.stop();
  });
  EXPECT_EQ(done, 300);
  const QStringList all = names();
  EXPECT_EQ(all.size(), 1000);
  EXPECT_EQ(all.filter(QRegularExpression("^n")).size(), done);
}

// In a folder that takes no new names every rename fails and is not
// counted; the files stay as they were.
TEST_F(ApplyNamesTest, ReadOnlyFolderRenamesNothing) {
  writeFile("a.txt", "a");
  listFolder();
  list.item(1)->setText("b");
  {
    const testsupport::WriteLock lock(root());
    if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
    EXPECT_EQ(apply(), 0);
  }
  EXPECT_EQ(names(), QStringList{"a.txt"});
}

}  // namespace
