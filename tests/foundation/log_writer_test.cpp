/*
 * Checks ModUI's log writer by comparing the bytes of real files. Each text goes out as UTF-8 with
 * CR LF after it, behind whatever the file already holds. openLog, writeLog and closeLog share one
 * program-wide log, so the fixture closes it after each test. Opening a log that cannot be created
 * raises platform::Error, while a line that cannot be written is lost without an error.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>
#include <vector>

#include "foundation/mod_ui_log.h"
#include "platform/error.h"
#include "tests/support/temp_dir.h"

namespace {

class LogWriterTest : public testsupport::TempDirTest {
 protected:
  // An open log outlives its test, and the test of dropped lines begins by writing with none open.
  void TearDown() override { ModUI::closeLog(); }
};

TEST_F(LogWriterTest, AppendsEachTextUnchangedAsOneCrLfLine) {
  const QString log = writeFile("vornm_log.txt", "earlier\r\n");
  ModUI::openLog(log);
  const QString astral = QString::fromUtf8("\xF0\x9F\x93\x9A");  // beyond U+FFFF
  ModUI::writeLog(QStringLiteral("setFormPictureBackPic: Resource not found"));
  ModUI::writeLog(QString());
  // A lone CR or LF inside the text passes through as it is; only the line's end is CR LF.
  ModUI::writeLog(QStringLiteral("a\rb\nc ") + astral + QString::fromUtf8("书"));
  EXPECT_EQ(readFile(log),
            "earlier\r\nsetFormPictureBackPic: Resource not found\r\n\r\n"
            "a\rb\nc \xF0\x9F\x93\x9A\xE4\xB9\xA6\r\n");
}

TEST_F(LogWriterTest, LongLinesFromManyThreadsArriveWhole) {
  const QString log = path("log.txt");
  ModUI::openLog(log);
  constexpr int kThreads = 4;
  constexpr int kLines = 20;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    writers.emplace_back([t] {
      // 100,000 characters of one letter per thread, an LF of its own inside.
      QString line(100000, QChar(u'A' + t));
      line[50000] = u'\n';
      for (int i = 0; i < kLines; ++i) ModUI::writeLog(line);
    });
  }
  for (std::thread& writer : writers) writer.join();
  const QByteArray written = readFile(log);
  // The letters are ASCII, so a line is 100,000 bytes plus CR LF, and 4 * 20 * 100,002 gives
  // 8,000,160 bytes.
  ASSERT_EQ(written.size(), kThreads * kLines * 100002);
  // The threads' lines may come in any order, so the first byte of each block tells whose line
  // must fill it.
  for (qsizetype at = 0; at < written.size(); at += 100002) {
    const char letter = written[at];
    QByteArray expected(100000, letter);
    expected[50000] = '\n';
    ASSERT_EQ(written.mid(at, 100002), expected + "\r\n") << "line at byte " << at;
  }
}

TEST_F(LogWriterTest, LinesAreDroppedSilentlyWhenTheyCannotBeWritten) {
  EXPECT_NO_THROW(ModUI::writeLog(QStringLiteral("no log open")));

  const QString log = writeFile("log.txt", "kept\r\n");
  ModUI::openLog(log);
  ModUI::closeLog();
  ModUI::writeLog(QStringLiteral("after close"));
  EXPECT_EQ(readFile(log), "kept\r\n");

  // Made read-only under the writer: nothing raised (root may still write).
  ModUI::openLog(log);
  QFile::setPermissions(log, QFile::ReadOwner);
  EXPECT_NO_THROW(ModUI::writeLog(QStringLiteral("read-only")));
  // Permission bits do not stop root, so the content is compared only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(readFile(log), "kept\r\n");
  }

  // Replaced by a folder: no one can write it.
  ASSERT_TRUE(QFile::remove(log));
  ASSERT_TRUE(QDir().mkdir(log));
  EXPECT_NO_THROW(ModUI::writeLog(QStringLiteral("into a folder")));
  EXPECT_TRUE(QFileInfo(log).isDir());

  // A full disk.
  ModUI::openLog(QStringLiteral("/dev/full"));
  // On Linux /dev/full can be opened, but writes to it fail for want of space, so the failure
  // falls on writeLog and not on openLog.
  EXPECT_NO_THROW(ModUI::writeLog(QString(100000, u'x')));
}

TEST_F(LogWriterTest, OpeningALogThatCannotBeCreatedRaises) {
  EXPECT_THROW(ModUI::openLog(path("missing folder/log.txt")), platform::Error);
  EXPECT_NO_THROW(ModUI::writeLog(QStringLiteral("still no log")));
}

}  // namespace
