// Moves by copying (as between file systems) killed at any moment, and what
// the next move into the folder or the next start makes of what they left.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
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

// A file of three and a half copy pieces moved by a child process killed at
// each step of the move in turn (the step hook raises SIGKILL at the k-th
// step), until a move runs to its end. After each kill the folder's
// leftovers are removed, by the next move into it or, at the next start,
// from the move's record. Every time one complete file remains, under one
// of the names, and no hidden copy.
int killedAtStep = 0;
int stepsSeen = 0;
void killAtStep() {
  if (++stepsSeen == killedAtStep) ::raise(SIGKILL);
}

TEST_F(FileMove, AKilledMoveLeavesOneWholeFile) {
  QByteArray content((7 << 20) / 2, '\0');
  for (qsizetype i = 0; i < content.size(); ++i) content[i] = char((i * 7919) >> 5);
  const QString source = writeFile("from/book.bin", content);
  // The child's exit status, or -1 when the step killed it.
  const auto moveKilledAt = [&](int step) {
    const pid_t child = ::fork();
    if (child == 0) {
      killedAtStep = step;
      detail::moveStepHook = killAtStep;
      ::_exit(detail::moveByCopy(source, target()) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? -1 : WEXITSTATUS(status);
  };

  int step = 1;
  for (; step < 100; ++step) {
    SCOPED_TRACE(step);
    const int status = moveKilledAt(step);
    if (step % 2 == 0) {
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
    if (status != -1) {
      EXPECT_EQ(status, 0) << "the move that ran to its end succeeded";
      break;
    }
  }
  EXPECT_GE(step, 10) << "a kill at every step: the record, the copy's pieces, the note, "
                         "the link, the source's removal and the hidden names";
  EXPECT_LT(step, 100);
}

// The states a kill can leave, built by hand: what the leftovers' removal
// keeps of the source, the target and the hidden files. The book is never
// left without a whole copy, and the target goes only when it is the move's
// own copy of the source's bytes.
TEST_F(FileMove, LeftoversAreUndoneOrFinished) {
  enum class Target {
    Missing,
    LinkedCopy,   // the hidden copy under the target's name (a hard link)
    RenamedCopy,  // a file of its own with the source's bytes and write time
    SameTime,     // the source's write time but other bytes
    Other,        // another file
    Source,       // a hard link to the source itself
  };
  struct Case {
    const char* what;
    bool sourceKept;  // the source still exists
    bool copyKept;    // the hidden copy still has its name
    Target target;
    bool note;
    bool targetAfter;
    int leftoversAfter;
  };
  const Case cases[] = {
      {"a copy without a note never reached the target", true, true, Target::Missing, false, false,
       0},
      {"a placed copy whose source exists is undone", true, true, Target::LinkedCopy, true, false,
       0},
      {"a placed copy whose source is gone is finished", false, true, Target::LinkedCopy, true,
       true, 0},
      {"a renamed copy whose source exists is undone", true, false, Target::RenamedCopy, true,
       false, 0},
      {"a move whose note outlived its copy is finished", false, false, Target::RenamedCopy, true,
       true, 0},
      {"another file under the target's name stays", true, true, Target::Other, true, true, 0},
      {"a file with other bytes under the target's name stays", true, false, Target::SameTime, true,
       true, 0},
      {"the source under the target's name stays", true, false, Target::Source, true, true, 0},
      {"the last copy takes the free target's name", false, true, Target::Missing, true, true, 0},
      {"the last copy stays hidden beside another file", false, true, Target::Other, true, true, 2},
  };
  const QByteArray bytes = "the book's bytes";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(path("to")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(path("to")));
    const QString source = writeFile("from/book.bin", bytes);
    const QString copy = path("to/.vorn-copy-AbC123");
    if (c.copyKept) writeFile("to/.vorn-copy-AbC123", bytes);
    switch (c.target) {
      case Target::Missing:
        break;
      case Target::LinkedCopy:
        link(copy, target());
        break;
      case Target::RenamedCopy:
      case Target::SameTime: {
        writeFile("to/book.bin", c.target == Target::SameTime ? "the book's byteZ" : bytes);
        QFile placed(target());
        ASSERT_TRUE(placed.open(QIODevice::ReadWrite));
        ASSERT_TRUE(placed.setFileTime(QFileInfo(source).lastModified(),
                                       QFileDevice::FileModificationTime));
        break;
      }
      case Target::Other:
        writeFile("to/book.bin", "another file");
        break;
      case Target::Source:
        link(source, target());
        break;
    }
    const QByteArray targetBefore = readFile(target());
    if (c.note) {
      writeFile("to/.vorn-copy-AbC123.from",
                QFile::encodeName(source) + '\0' + QFile::encodeName(target()));
    }
    if (!c.sourceKept) QFile::remove(source);

    detail::removeLeftoversNow(path("to"));
    EXPECT_EQ(leftovers().size(), c.leftoversAfter) << leftovers().join(' ').toStdString();
    EXPECT_EQ(exists(source), c.sourceKept);
    ASSERT_EQ(exists(target()), c.targetAfter);
    if (c.sourceKept) {
      EXPECT_EQ(readFile(source), bytes);
    }
    if (c.targetAfter) {
      EXPECT_EQ(readFile(target()), c.target == Target::Missing ? bytes : targetBefore);
    }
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
