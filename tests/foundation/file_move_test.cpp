// Moves by copying (as between file systems) killed at any moment, and what
// the next move into the folder or the next start makes of what they left.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <csignal>

#include "foundation/file_path_detail.h"
#include "tests/support/temp_dir.h"

namespace detail = foundation::file_path_detail;

namespace {

class FileMove : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(path("to")));
  }
  QString target() const { return path("to/book.bin"); }
  QStringList leftovers() const {
    return QDir(path("to")).entryList({".vorn-copy-*"}, QDir::Files | QDir::Hidden);
  }
  static bool exists(const QString& p) { return QFileInfo::exists(p); }
  static void link(const QString& from, const QString& to) {
    ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
  }
};

// A 16 MB file moved by a child process killed at moments spread over the
// time one whole move takes; after each kill the folder's leftovers are
// removed (by the next move into it, or at the next start from the move's
// record). Every time one complete file remains, under one of the names,
// and no hidden copy.
TEST_F(FileMove, AKilledMoveLeavesOneWholeFile) {
  QByteArray content(16 << 20, '\0');
  for (qsizetype i = 0; i < content.size(); ++i) content[i] = char((i * 7919) >> 5);
  const QString source = writeFile("from/book.bin", content);
  const auto moveInChild = [&](qint64 killAfterNs) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(detail::moveByCopy(source, target()) ? 0 : 1);
    if (killAfterNs >= 0) {
      const timespec pause{time_t(killAfterNs / 1000000000), long(killAfterNs % 1000000000)};
      ::nanosleep(&pause, nullptr);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  };

  QElapsedTimer clock;
  clock.start();
  ASSERT_EQ(moveInChild(-1), 0);
  const qint64 whole = clock.nsecsElapsed();
  ASSERT_TRUE(QFile::rename(target(), source));

  constexpr int kKills = 16;
  for (int k = 0; k <= kKills; ++k) {
    SCOPED_TRACE(k);
    moveInChild(whole * k / kKills);
    if (k % 2 == 0) {
      detail::removeLeftoversNow(path("to"));
    } else {
      detail::recoverInterruptedMoves();
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    ASSERT_NE(exists(source), exists(target())) << "one name holds the file";
    const QString at = exists(source) ? source : target();
    EXPECT_EQ(readFile(at), content);
    if (at == target()) {
      ASSERT_TRUE(QFile::rename(target(), source));
    }
  }
}

// The states a kill can leave, built by hand: what the leftovers' removal
// keeps of the source, the target and the hidden files.
TEST_F(FileMove, LeftoversAreUndoneOrFinished) {
  struct Case {
    const char* what;
    bool sourceKept;  // the source still exists
    bool copyKept;    // the hidden copy still has its name
    bool linked;      // the target is the copy (a hard link), else a file of its own
    bool sameAsSource;
    bool note;
    bool targetAfter;
  };
  const Case cases[] = {
      {"a copy without a note never reached the target", true, true, false, false, false, false},
      {"a placed copy whose source exists is undone", true, true, true, true, true, false},
      {"a placed copy whose source is gone is finished", false, true, true, true, true, true},
      {"a renamed copy whose source exists is undone", true, false, false, true, true, false},
      {"a move whose note outlived its copy is finished", false, false, false, true, true, true},
      {"another file under the target's name stays", true, true, false, false, true, true},
  };
  const QByteArray bytes = "the book's bytes";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(path("to")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(path("to")));
    const QString source = writeFile("from/book.bin", bytes);
    const QDateTime written = QFileInfo(source).lastModified();
    const QString copy = path("to/.vorn-copy-AbC123");
    if (c.copyKept) writeFile("to/.vorn-copy-AbC123", bytes);
    if (c.linked) {
      link(copy, target());
    } else if (c.sameAsSource) {
      writeFile("to/book.bin", bytes);
      QFile placed(target());
      ASSERT_TRUE(placed.open(QIODevice::ReadWrite));
      ASSERT_TRUE(placed.setFileTime(written, QFileDevice::FileModificationTime));
    } else if (c.targetAfter) {
      writeFile("to/book.bin", "another file");
    }
    if (c.note) {
      writeFile("to/.vorn-copy-AbC123.from",
                QFile::encodeName(source) + '\0' + QFile::encodeName(target()));
    }
    if (!c.sourceKept) QFile::remove(source);

    detail::removeLeftoversNow(path("to"));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    EXPECT_EQ(exists(source), c.sourceKept);
    EXPECT_EQ(exists(target()), c.targetAfter);
  }
}

// A copy a running program is writing (it holds the copy's lock) is no
// leftover, and neither is a move in progress.
TEST_F(FileMove, CopiesInProgressStay) {
  const QString source = writeFile("from/book.bin", "bytes");
  std::unique_ptr<QTemporaryFile> copy = detail::copyBeside(source, path("to"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(readFile(copy->fileName()), "bytes");
  EXPECT_EQ(QFileInfo(copy->fileName()).lastModified(), QFileInfo(source).lastModified());
  detail::removeLeftoversNow(path("to"));
  EXPECT_TRUE(exists(copy->fileName()));

  // The same file, no longer held (a temporary file keeps its descriptor
  // until it is destroyed), goes.
  copy->setAutoRemove(false);
  const QString name = copy->fileName();
  copy.reset();
  detail::removeLeftoversNow(path("to"));
  EXPECT_FALSE(exists(name));
}

// A move refuses an existing target and leaves both files as they were.
TEST_F(FileMove, AnExistingTargetIsNeverReplaced) {
  const QString source = writeFile("from/book.bin", "new");
  writeFile("to/book.bin", "old");
  EXPECT_FALSE(detail::moveByCopy(source, target()));
  EXPECT_EQ(readFile(source), "new");
  EXPECT_EQ(readFile(target()), "old");
  EXPECT_TRUE(leftovers().isEmpty());
  QFile::remove(target());
  EXPECT_TRUE(detail::moveByCopy(source, target()));
  EXPECT_FALSE(exists(source));
  EXPECT_EQ(readFile(target()), "new");
  EXPECT_TRUE(leftovers().isEmpty());
}

}  // namespace
