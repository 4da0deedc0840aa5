/*
 * Drives two tabs of the bulk files window, one that unpacks archives and one that converts chm
 * files, against real files in a temporary folder. Both work in the same order: fill in the source
 * and destination, search, select all, then run, since the run takes only the files selected in
 * the list the search filled. Each click finishes its work before it returns, so the status text
 * and the files on disk can be checked straight after it. The window is one shared instance, shown
 * before each test and closed after it.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "bulk/ui/form_bulk_files.h"
#include "tests/bulk_ui/form_driving.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace {

using bulk::ui::Form批量处理文件;
using bulkuitest::child;
using bulkuitest::click;

// A zip holding "pages/one.txt" with `text`.
void writeZip(const QString& path, const QByteArray& text) {
  // libarchive wants this order: the format before the file is opened, and the header before the
  // data.
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_open_filename(a, QFile::encodeName(path).constData());
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, "pages/one.txt");
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  // The size must be set before the header is written, because libarchive takes no more data for
  // an entry than its header announces.
  archive_entry_set_size(entry, text.size());
  archive_write_header(a, entry);
  archive_write_data(a, text.constData(), static_cast<size_t>(text.size()));
  archive_entry_free(entry);
  // Closing writes the zip's central directory, without which readers cannot list the entries.
  archive_write_close(a);
  archive_write_free(a);
}

class UnpackTabs : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    form().show();
  }
  void TearDown() override { form().close(); }
  static Form批量处理文件& form() { return Form批量处理文件::instance(); }
};

TEST_F(UnpackTabs, ControlsOfBothTabs) {
  Form批量处理文件& f = form();
  const std::vector<std::pair<const char*, const char*>> labels = {{"Label18", "Password:"},
                                                                   {"Label19", "Limited To:"},
                                                                   {"Label20", "Des Path:"},
                                                                   {"Label39", "Destination:"}};
  for (const auto& [name, text] : labels) EXPECT_EQ(child<QLabel>(f, name).text(), text);
  EXPECT_EQ(child<QLineEdit>(f, "Text17").echoMode(), QLineEdit::Password);
  EXPECT_EQ(child<QLineEdit>(f, "Text18").text(), "rar");
  EXPECT_TRUE(child<QCheckBox>(f, "Check10").isChecked());
  // The tooltip says that a checked box unpacks with folders. The unpacking test below leaves the
  // box alone and expects the pages folder of its archive under dest.
  EXPECT_EQ(child<QCheckBox>(f, "Check10").toolTip(), QStringLiteral("选中表示带目录解压"));
  EXPECT_FALSE(child<QCheckBox>(f, "Check9").isChecked());
  EXPECT_TRUE(child<QCheckBox>(f, "Check16").isChecked());
  const std::vector<std::pair<const char*, const char*>> buttons = {
      {"Command6", "..."},         {"Command9", "Search Files"},  {"Command28", "Do unzip "},
      {"Command53", "..."},        {"Command51", "Search Files"}, {"Command52", "Do Convert"},
      {"Command36(6)", "Sel All"}, {"Command36(15)", "Sel All"}};
  for (const auto& [name, text] : buttons) EXPECT_EQ(child<QPushButton>(f, name).text(), text);
  EXPECT_EQ(child<QPushButton>(f, "Command28").toolTip(), "DO unzip selected files in OS");
  EXPECT_EQ(child<QPushButton>(f, "Command52").toolTip(),
            "od extract selected chm file to destination path");
}

// Search, select all and unpack: the destination made, a failing archive
// shown in the error box with its reason, only the whole one counted.
TEST_F(UnpackTabs, UnpacksTheSelectedArchives) {
  Form批量处理文件& f = form();
  QDir().mkpath(path("src"));
  // Both files count as found, since the search goes by the extension; that bad.zip is no archive
  // shows only when it is unpacked.
  writeZip(path("src/good.zip"), "unpacked text");
  writeFile("src/bad.zip", "no archive at all");
  f.text1().setEditText(path("src"));
  // The box starts with rar, which would find neither of the two files.
  child<QLineEdit>(f, "Text18").setText("zip");
  child<QLineEdit>(f, "Text19").setText(path("dest/"));
  click(f, "Command9");
  // The search itself makes the destination folder, before anything is unpacked.
  EXPECT_TRUE(QFileInfo(path("dest")).isDir());
  EXPECT_EQ(f.statusText(), "2 files searched.");
  click(f, "Command36(6)");
  testsupport::ScriptedPrompter prompter;
  // The error box opens inside the click on Command28, so its answer has to be queued beforehand.
  prompter.answer(1);
  click(f, "Command28");
  EXPECT_TRUE(prompter.done());
  // This one is an ASSERT because the checks below index the first box.
  ASSERT_EQ(prompter.boxes().size(), 1u);
  EXPECT_EQ(prompter.boxes()[0].title, "Note");
  EXPECT_EQ(prompter.boxes()[0].style, 16);
  // Only the start is compared, as the reason after the colon is worded by the code that failed to
  // open the archive.
  EXPECT_TRUE(prompter.boxes()[0].prompt.startsWith("Command can't be executed.\n" +
                                                    path("src/bad.zip") + ": "));
  EXPECT_EQ(f.statusText(), "1 files unziped.");
  EXPECT_EQ(readFile(path("dest/pages/one.txt")), "unpacked text");
}

TEST_F(UnpackTabs, ConvertsHelpFiles) {
  Form批量处理文件& f = form();
  // The chm lies one folder below the path searched, so finding it shows that the search goes into
  // subfolders.
  QDir().mkpath(path("src/sub"));
  QFile::copy(QStringLiteral(VORN_FIXTURES_DIR "help/Guide.chm"), path("src/sub/Guide.chm"));
  f.text1().setEditText(path("src"));
  child<QLineEdit>(f, "Text36").setText(path("out"));
  click(f, "Command51");
  EXPECT_EQ(f.statusText(), "1 files searched.");
  click(f, "Command36(15)");
  click(f, "Command52");
  EXPECT_EQ(f.statusText(), "1 files converted.");
  // The pages land in a folder named after the chm, out/Guide; the sub folder of the source is not
  // repeated there.
  EXPECT_TRUE(QFileInfo::exists(path("out/Guide/pages/chapter2.htm")));
}

}  // namespace
