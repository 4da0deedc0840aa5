#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/store/library_fixture.h"

namespace {

using storetest::LibraryTest;

// Top (2) > Middle (3) > Inner (4) holding the book "old" (5); Beside (6) a
// primary class of its own holding "other" (7). Every class's size is cached.
class ClassSizesTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_EQ(book.insertPathBT("Top", 1), 2);
    ASSERT_EQ(book.insertPathBT("Middle", 2), 3);
    ASSERT_EQ(book.insertPathBT("Inner", 3), 4);
    ASSERT_EQ(book.insertText(4, "old", "the old text"), 5);
    ASSERT_EQ(book.insertPathBT("Beside", 1), 6);
    ASSERT_EQ(book.insertText(6, "other", "another text"), 7);
    writeFile("disk/new.txt", "a new text of some length");
  }
  void cacheSizes() {
    for (qint32 id : {1, 2, 3, 4, 6}) ASSERT_TRUE(book.changeSize(id, 999));
  }
  std::vector<qint32> cached() {
    std::vector<qint32> sizes;
    for (qint32 id : {1, 2, 3, 4, 6}) sizes.push_back(book.sizeByid(id));
    return sizes;
  }
};

// Each writer that adds, removes, moves or resizes a book empties the cached
// sizes of the classes above it, and only those.
TEST_F(ClassSizesTest, WritersOfBooksForgetTheSizesAboveThem) {
  const struct {
    const char* what;
    std::function<void()> write;
    std::vector<qint32> after;  // sizes of 1, 2, 3, 4, 6
  } cases[] = {
      {"insertFile", [&] { book.insertFile(4, path("disk/new.txt")); }, {0, 0, 0, 0, 999}},
      {"insertOrUpdateDirs",
       [&] { book.insertOrUpdateDirs(path("disk"), "*", 3); },
       {0, 0, 0, 999, 999}},
      {"insertText", [&] { book.insertText(6, "t", "text"); }, {0, 999, 999, 999, 0}},
      {"putNR", [&] { book.putNR(5, "a longer text than before"); }, {0, 0, 0, 0, 999}},
      {"updateBinData", [&] { book.updateBinData(7, 6, "xy", 2); }, {0, 999, 999, 999, 0}},
      {"deleteRecPid", [&] { book.deleteRecPid(7); }, {0, 999, 999, 999, 0}},
      {"changePid", [&] { book.changePid(5, 6); }, {0, 0, 0, 0, 0}},
      {"a class moved", [&] { book.changePid(4, 6); }, {0, 0, 0, 999, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cacheSizes();
    c.write();
    EXPECT_EQ(cached(), c.after);
  }
}

}  // namespace
