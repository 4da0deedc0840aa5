/*
 * Drives the bulk split window through its named widgets and checks captions, defaults, a whole
 * run and a run broken off halfway. The tests share one form instance: each opens it with showFor,
 * which fills the path box, and TearDown closes it. A split runs inside the click on Command1, so
 * once the click returns the parts are on disk and the status bar holds the last message. What the
 * engine reports on the way goes through its status sink, and a test acts in the middle of a run
 * from there.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "bulk/ui/form_split_files.h"
#include "foundation/mod_public.h"
#include "tests/bulk_ui/form_driving.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace {

using bulk::ui::Form批量分解文件;
using bulkuitest::child;
using bulkuitest::click;

class SplitWindow : public testsupport::TempDirTest {
 protected:
  void TearDown() override { form().close(); }
  static Form批量分解文件& form() { return Form批量分解文件::instance(); }
  // A line is 98 letters plus CR LF, 100 bytes, so lines(15360) gives 1,536,000 bytes or 1500 K.
  // At the default part size of 600 K that is two and a half parts, hence three files.
  QByteArray lines(int count) const { return QByteArray(98, 'x').append("\r\n").repeated(count); }
};

TEST_F(SplitWindow, ControlsCaptionsAndDefaults) {
  Form批量分解文件::showFor(QStringLiteral("/some/where"));
  QWidget& w = form();
  EXPECT_EQ(w.objectName(), QStringLiteral("Form批量分解文件"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Bulk Files Split"));
  // The mask joins both hints, so the check fails if either button is present.
  EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  const std::vector<std::pair<const char*, const char*>> labels = {
      {"Label1", "Path:"},
      {"Label2", "Limited:"},
      {"Label8", "Only Greater"},
      {"Label9", "K"},
      {"Label11", "Each Sub Size:"},
      {"Label12", "K"},
      {"Label3", "Note: Only Process Text Files."}};
  for (const auto& [name, text] : labels) EXPECT_EQ(child<QLabel>(w, name).text(), text) << name;
  const std::vector<std::pair<const char*, const char*>> buttons = {
      {"Command1", "&Execute"}, {"Command2", "..."}, {"Command3", "&Return"}};
  for (const auto& [name, text] : buttons) EXPECT_EQ(child<QPushButton>(w, name).text(), text);
  const std::vector<std::pair<const char*, const char*>> checks = {
      {"Check1", "&including sub path"},
      {"Check2", "&create sub path"},
      {"Check3", "&delete original file"}};
  for (const auto& [name, text] : checks) {
    EXPECT_EQ(child<QCheckBox>(w, name).text(), text);
    EXPECT_FALSE(child<QCheckBox>(w, name).isChecked());
  }
  EXPECT_EQ(child<QLineEdit>(w, "Text1").text(), QStringLiteral("/some/where"));
  EXPECT_EQ(child<QLineEdit>(w, "Text8").text(), QStringLiteral("1000"));
  EXPECT_EQ(child<QLineEdit>(w, "Text9").text(), QStringLiteral("600"));
  EXPECT_NE(w.findChild<QStatusBar*>(QStringLiteral("StatusBar1")), nullptr);

  // A new load starts from the defaults again.
  form().Text9().setText(QStringLiteral("50"));
  form().Check2().setChecked(true);
  click(w, "Command3");
  EXPECT_FALSE(w.isVisible());
  // The window stays hidden here: the changed boxes must read their defaults after the new path
  // alone, without showFor.
  form().setPath(QStringLiteral("/x"));
  EXPECT_EQ(form().Text9().text(), QStringLiteral("600"));
  EXPECT_FALSE(form().Check2().isChecked());
}

TEST_F(SplitWindow, ExecuteSplitsWithTheBoxesAndThePicker) {
  const QString file = writeFile(QStringLiteral("d/Book.TXT"), lines(15360));
  Form批量分解文件::showFor(file);
  // Check2 puts the parts into a folder named after the file, d/Book, and Check3 removes the
  // source once it is split. The parts end in .txt although the source ends in .TXT.
  form().Check2().setChecked(true);
  form().Check3().setChecked(true);
  click(form(), "Command1");
  EXPECT_EQ(form().statusText(), QStringLiteral("Dissection finished!"));
  EXPECT_EQ(QDir(path("d/Book")).entryList(QDir::Files),
            (QStringList{"Book_001.txt", "Book_002.txt", "Book_003.txt"}));
  EXPECT_FALSE(QFile::exists(file));

  testsupport::ScriptedPrompter prompter;
  // The answers are used in order, one for each click on Command2: first a folder that does not
  // exist, then a real one.
  prompter.answer(path("gone")).answer(path("d"));
  // The blanks around the path must be cut off before the picker gets it as its starting folder.
  form().Text1().setText(QStringLiteral(" ") + path("d") + QStringLiteral(" "));
  click(form(), "Command2");
  EXPECT_EQ(prompter.lastInitialPath(), path("d"));
  EXPECT_EQ(form().Text1().text(), path("gone"));
  EXPECT_EQ(ModPublic::lastPath, path("gone"));
  EXPECT_EQ(form().statusText(), QStringLiteral("path not exist."));
  // A box naming no folder starts the picker in the last chosen folder.
  ModPublic::lastPath = path("d/Book");
  click(form(), "Command2");
  EXPECT_EQ(prompter.lastInitialPath(), path("d/Book"));
  EXPECT_EQ(form().Text1().text(), path("d"));
}

// "&Return" during a run hides the window and ends the run after the file
// being split; "&Execute" meanwhile is refused.
TEST_F(SplitWindow, ReturnDuringARunStopsAfterTheCurrentFile) {
  writeFile(QStringLiteral("d/a.txt"), lines(15360));
  writeFile(QStringLiteral("d/b.txt"), lines(15360));
  Form批量分解文件::showFor(path("d"));
  form().Text8().setText(QStringLiteral("50"));
  int executes = 0;
  form().engine().setStatusSink([&](const QString& text) {
    form().StatusBar1().showMessage(text);
    // Only the first "dissecting" message gets past this line: executes is 0 then and 1
    // afterwards. The count rises before the clicks below, so messages they cause cannot click
    // again.
    if (!text.startsWith(QStringLiteral("dissecting")) || executes++ > 0) return;
    click(form(), "Command1");
    click(form(), "Command3");
  });
  click(form(), "Command1");
  // The form outlives this test, so the sink holding a reference to the local executes must be
  // replaced before the test returns.
  form().engine().setStatusSink([](const QString& text) { form().StatusBar1().showMessage(text); });
  EXPECT_FALSE(form().isVisible());
  // a.txt is split to its third part although the window was hidden at its start, and b.txt is
  // untouched. Check2 and Check3 are off, so the parts lie beside a source that stays.
  EXPECT_EQ(QDir(path("d")).entryList(QDir::Files),
            (QStringList{"a.txt", "a_001.txt", "a_002.txt", "a_003.txt", "b.txt"}));
}

}  // namespace
