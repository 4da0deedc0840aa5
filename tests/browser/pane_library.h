#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "foundation/mod_ini.h"
#include "store/ctreebook.h"
#include "tests/support/library_writer.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace browsertest {

// The library `fill` writes at `file`, opened in `books`, with `tree`
// showing its root and the root's children, as a pane driven alone finds
// them.
inline void openInTree(const QString& file, ctreebook& books, toolkit::TreeView& tree,
                       const std::function<void(testsupport::LibraryWriter&)>& fill) {
  {
    testsupport::LibraryWriter lib(file);
    fill(lib);
  }
  ASSERT_TRUE(books.openDB(file, QStringLiteral("tree"), QStringLiteral("nr")));
  books.book2TVWzlx(tree, 0, Modini::libraryBackColor);
  books.book2TVWsub(tree, QStringLiteral("1id"), true, Modini::libraryBackColor);
}

}  // namespace browsertest

}  // namespace browser
