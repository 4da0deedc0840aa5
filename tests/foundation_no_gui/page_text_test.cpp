// Web pages read as text in a process without a QGuiApplication, where Qt
// has no fonts: a monospace element (code, kbd, pre, samp, tt) ended the
// program inside Qt's HTML reader, which takes the first name of a
// fixed-pitch font for it. Each page is read in a child process, so a crash
// fails its test and not the whole program.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "foundation/cls_file_path.h"
#include "tests/support/child_run.h"
#include "tests/support/private_home.h"
#include "tests/support/temp_dir.h"

namespace {

class PageTextWithoutGui : public testsupport::TempDirTest {
 protected:
  static testsupport::ChildRun read(const QString& page) {
    return testsupport::runInChild([&] { return clsFilePath().loadHtmToTxt(page).toUtf8(); }, 60);
  }
};

TEST_F(PageTextWithoutGui, MonospaceElementsReadAsTheirText) {
  const testsupport::ChildRun run =
      read(writeFile("mono.html",
                     "<p>a <tt>b</tt> <code>c</code> <kbd>d</kbd> <samp>e</samp></p>"
                     "<pre>\nx\n  y</pre>"));
  ASSERT_EQ(run.end, testsupport::ChildRun::End::Returned);
  EXPECT_EQ(run.output, "a b c d e\r\nx\r\n  y");
}

// The saved page a fuzz run found: a monospace element in a title that is
// never closed, so everything after the title's start is hidden.
TEST_F(PageTextWithoutGui, TheFuzzFindingReadsWithoutACrash) {
  const testsupport::ChildRun run =
      read(QStringLiteral(VORN_FIXTURES_DIR "text/page_with_monospace_element.html"));
  ASSERT_EQ(run.end, testsupport::ChildRun::End::Returned);
  EXPECT_TRUE(run.output.endsWith("ead>")) << run.output.toStdString();
  EXPECT_FALSE(run.output.contains("gp_files"));
}

}  // namespace

int main(int argc, char** argv) {
  const testsupport::PrivateHome home;
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
