/*
 * Checks which strings openWithDesktop hands to the desktop and in what form. The fixture puts a
 * recorder in the desktop's place, so a test calls the function and then reads the URLs that
 * arrived. The recorder's answer decides whether an accepted address counts as opened.
 */
#include "platform/shell/desktop_opener.h"

#include <QDir>

#include "tests/support/recording_opener.h"
#include "tests/support/temp_dir.h"

namespace platform::shell {
namespace {

class DesktopOpenerTest : public testsupport::TempDirTest {
 protected:
  testsupport::RecordingOpener recorder;
  // Declared after recorder, so it is built on a live recorder and destroyed before it.
  ScopedDesktopOpener scoped{recorder};
};

TEST_F(DesktopOpenerTest, FilesAndWebAddressesAreHandedOverAsOneArgument) {
  struct Case {
    QString target;
    QUrl opened;
  };
  const QString file = dir() + QStringLiteral("a b;$(rm -rf x)&.txt");
  // Surrounding blanks are dropped, a relative path is resolved against the current directory, and
  // C: starts a path, not a scheme. Shell characters in the file name stay part of the one URL.
  const Case cases[] = {
      {file, QUrl::fromLocalFile(file)},
      {QStringLiteral("  ") + file + QStringLiteral(" "), QUrl::fromLocalFile(file)},
      {QStringLiteral("rel/x.pdf"),
       QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("rel/x.pdf")))},
      {QStringLiteral("C:\\books\\a.txt"),
       QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("C:\\books\\a.txt")))},
      {QUrl::fromLocalFile(file).toString(), QUrl::fromLocalFile(file)},
      {QStringLiteral("http://example.org/a?b=1"),
       QUrl(QStringLiteral("http://example.org/a?b=1"))},
      {QStringLiteral("HTTPS://example.org/"), QUrl(QStringLiteral("https://example.org/"))},
      {QStringLiteral("mailto:someone@example.org"),
       QUrl(QStringLiteral("mailto:someone@example.org"))},
  };
  for (const Case& c : cases) {
    recorder.opened.clear();
    EXPECT_TRUE(openWithDesktop(c.target)) << c.target.toStdString();
    ASSERT_EQ(recorder.opened.size(), 1) << c.target.toStdString();
    EXPECT_EQ(recorder.opened.first(), c.opened) << c.target.toStdString();
  }
}

TEST_F(DesktopOpenerTest, OtherSchemesAreRefusedWithoutAskingTheDesktop) {
  // The host matters as well as the scheme: a file URL naming another host and an http URL without
  // a host are both refused.
  for (const char* target :
       {"", "   ", "javascript:alert(1)", "ftp://example.org/x", "smb://server/share",
        "file://otherhost/etc/passwd", "http:///nohost", "vbscript:x", "data:text/html,<b>x</b>"}) {
    EXPECT_FALSE(openWithDesktop(QString::fromLatin1(target))) << target;
    EXPECT_FALSE(desktopUrlFor(QString::fromLatin1(target)).isValid()) << target;
  }
  EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST_F(DesktopOpenerTest, DesktopFailureIsReported) {
  // The URL still arrives once, so the false result comes from the desktop's answer and not from a
  // refused address.
  recorder.answer = false;
  EXPECT_FALSE(openWithDesktop(QStringLiteral("https://example.org/")));
  EXPECT_EQ(recorder.opened.size(), 1);
}

}  // namespace
}  // namespace platform::shell
