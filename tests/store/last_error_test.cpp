/*
 * Provokes failures on purpose and checks the reason the store keeps: it starts with the label of
 * the failing step, and a later call that succeeds empties it. The first group makes its own
 * libraries in a temporary folder; the second starts from a library already open and fails an
 * import and an export. Reasons that end in unpredictable text are compared by prefix.
 */
#include <gtest/gtest.h>

#include "store/ctreebook.h"
#include "tests/store/library_fixture.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/temp_dir.h"

namespace {

using storetest::LibraryTest;

class LastError : public testsupport::TempDirTest {
 protected:
  ctreebook book;
};

// A failure keeps "label: description"; the next call that succeeds clears it.
TEST_F(LastError, OpeningSaysWhyItFailedUntilAnOpenSucceeds) {
  // This file exists but holds 4096 bytes of x, so it fails on its content where the other case
  // fails on absence.
  const QString damaged = writeFile("damaged.ebl", QByteArray(4096, 'x'));
  struct Case {
    const char* name;
    QString file;
  } cases[] = {{"missing", path("missing.ebl")}, {"damaged", damaged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(book.openDB(c.file));
    EXPECT_TRUE(book.lastError().startsWith("Initialize: ")) << book.lastError().toStdString();
    EXPECT_GT(book.lastError().size(), QString("Initialize: ").size());
  }
  const QString lib = path("Books.ebl");
  ASSERT_TRUE(book.createBookMDB(lib));
  EXPECT_TRUE(book.lastError().isEmpty());
  // Fails once more, so that the empty text after the next open is that open's doing and not left
  // over from the creation.
  EXPECT_FALSE(book.openDB(path("missing.ebl")));
  ASSERT_TRUE(book.openDB(lib));
  EXPECT_TRUE(book.lastError().isEmpty()) << book.lastError().toStdString();
}

TEST_F(LastError, CreatingALibraryInAMissingFolderOrOverAnOpenOne) {
  EXPECT_FALSE(book.createBookMDB(path("no/such/folder/Books.ebl")));
  EXPECT_FALSE(book.lastError().isEmpty());

  const QString lib = path("Books.ebl");
  ASSERT_TRUE(book.createBookMDB(lib));
  // A second store keeps the file open; the Yes queued below then does not help.
  ctreebook reader;
  ASSERT_TRUE(reader.openDB(lib));
  testsupport::ScriptedPrompter prompter;
  prompter.answer(platform::ui::vbYes);
  EXPECT_FALSE(book.createBookMDB(lib));
  EXPECT_EQ(book.lastError(), "createBookMDB: " + lib + " is open");
}

class LastErrorOfALibrary : public LibraryTest {};

TEST_F(LastErrorOfALibrary, ImportAndExportPassOnTheFileReason) {
  EXPECT_EQ(book.insertFile(1, path("gone.txt")), 0);
  EXPECT_TRUE(book.lastError().startsWith("loadBinFile: " + path("gone.txt") + ": "))
      << book.lastError().toStdString();

  const qint32 id = book.insertText(1, "note", "some text");
  ASSERT_GT(id, 0);
  EXPECT_TRUE(book.lastError().isEmpty());
  // The export's folder is a file, so the book cannot be written there.
  writeFile("blocker", "x");
  EXPECT_FALSE(book.saveToFileByID(id, path("blocker/note.txt")));
  EXPECT_TRUE(book.lastError().startsWith("saveBinFile: " + path("blocker/note.txt") + ": "))
      << book.lastError().toStdString();
  EXPECT_TRUE(book.saveToFileByID(id, path("note.txt")));
  EXPECT_TRUE(book.lastError().isEmpty());
}

}  // namespace
