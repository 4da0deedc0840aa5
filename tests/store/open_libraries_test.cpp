#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "store/open_libraries.h"
#include "tests/support/temp_dir.h"

namespace {

class OpenLibrariesTest : public testsupport::TempDirTest {};

// A library noted open holds itself, its journal files and every folder above
// it, wherever a path reaches them from (links, ".."); a folder whose name
// merely starts like the library's folder does not.
TEST_F(OpenLibrariesTest, HoldsOpenLibraryJudgesWhereThePathsReallyLie) {
  const QString library = writeFile(QStringLiteral("a/b/lib.ebl"), "x");
  QDir().mkpath(path(QStringLiteral("a/bb")));
  QDir().mkpath(path(QStringLiteral("other")));
  ASSERT_TRUE(QFile::link(path(QStringLiteral("a")), path(QStringLiteral("other/link"))));
  const QString key = store::noteLibraryOpened(library);

  const struct {
    const char* path;
    bool held;
  } cases[] = {
      {"a/b/lib.ebl", true},
      {"a/b/lib.ebl-wal", true},
      {"a/b/lib.ebl-shm", true},
      {"a/b/lib.ebl-journal", true},
      {"a/b", true},
      {"a", true},
      {"a/b/../b", true},
      {"other/link", true},
      {"other/link/b/lib.ebl", true},
      {"a/bb", false},
      {"other", false},
      {"a/b/lib.eb", false},
      {"a/b/lib.ebl.bak", false},
      {"", false},
  };
  for (const auto& row : cases) {
    const QString name = QString::fromLatin1(row.path);
    const QString full = name.isEmpty() ? QString() : path(name);
    EXPECT_EQ(store::holdsOpenLibrary(full), row.held) << row.path;
  }
  store::noteLibraryClosed(key);
  EXPECT_FALSE(store::holdsOpenLibrary(library));
  EXPECT_FALSE(store::holdsOpenLibrary(path(QStringLiteral("a"))));
}

}  // namespace
