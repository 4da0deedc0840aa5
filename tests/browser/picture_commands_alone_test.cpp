// The picture commands driven alone on a library of the test's, the window
// around them a recorder that names the export file.

#include "browser/picture_commands.h"

#include <gtest/gtest.h>

#include <QFile>

#include "foundation/mod_public.h"
#include "platform/error.h"
#include "store/ctreebook.h"
#include "tests/browser/library_fixture.h"
#include "tests/support/library_writer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/picture_box.h"

namespace browser {

namespace {

class PictureRecorder : public PictureCommands::Window {
 public:
  ctreebook& store() override { return books; }
  qint32 selectedNodeId() override {
    if (selected == 0) throw platform::Error(QStringLiteral("Nothing is selected."));
    return selected;
  }
  void showmsg(const QString& text) override { messages << text; }
  QString exportFileName(const QString& format) override {
    askedFormats << format;
    return exportFile;
  }

  ctreebook books;
  qint32 selected = 0;
  QString exportFile;
  QStringList askedFormats;
  QStringList messages;
};

class PictureCommandsAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_savedTypes = ModPublic::browserTypeExts;
    ModPublic::browserTypeExts[kPictureTypes] = QStringLiteral("jpg;png");
    const QString file = path(QStringLiteral("lib.ebl"));
    {
      testsupport::LibraryWriter lib(file);
      picture =
          lib.addBook(1, QStringLiteral("P"), browsertest::pngBytes(8, 6), QStringLiteral("png"));
    }
    ASSERT_TRUE(window.books.openDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
  }
  void TearDown() override {
    window.books.closeDB();
    ModPublic::browserTypeExts = m_savedTypes;
  }

  PictureRecorder window;
  toolkit::PictureBox scratch;
  PictureCommands commands{scratch, window};
  qint32 picture = 0;

 private:
  // The formats the options count as pictures.
  static constexpr int kPictureTypes = 2;
  decltype(ModPublic::browserTypeExts) m_savedTypes;
};

// With no node selected each command ends at once: the two on a picture
// say why in their own words, the desktop's program is not asked.
TEST_F(PictureCommandsAloneTest, WithNothingSelectedEachCommandEndsAtOnce) {
  commands.setDeskWallpaper();
  commands.exportToFile();
  commands.openWithDesktop();
  ASSERT_EQ(window.messages.size(), 2);
  EXPECT_EQ(window.messages.at(0),
            QStringLiteral("Set desk wallpapter error: Nothing is selected."));
  EXPECT_EQ(window.messages.at(1), QStringLiteral("Save picture error: Nothing is selected."));
  EXPECT_TRUE(window.askedFormats.isEmpty());
}

TEST_F(PictureCommandsAloneTest, ThePictureIsSavedToTheFileNamedForItsFormat) {
  window.selected = picture;
  commands.exportToFile();
  EXPECT_EQ(window.askedFormats, QStringList{QStringLiteral("png")});
  EXPECT_TRUE(window.messages.isEmpty()) << "a cancel says nothing";

  window.exportFile = path(QStringLiteral("out.png"));
  commands.exportToFile();
  EXPECT_EQ(window.messages, QStringList{QStringLiteral("P exported to ") + window.exportFile});
  QFile saved(window.exportFile);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), browsertest::pngBytes(8, 6));
}

}  // namespace

}  // namespace browser
