#pragma once

#include <memory>

#include "store/book_reading.h"
#include "store/book_writing.h"
#include "store/library_file.h"
#include "store/searches.h"
#include "store/tree_fills.h"

namespace store {

// The whole face of the library store, as the windows hold it: every member
// of its faces under its own name. A caller that needs one family of members
// takes that face instead (store/book_reading.h, store/tree_fills.h,
// store/searches.h, store/book_writing.h, store/library_file.h), so a change
// of another family or of the store's inside does not rebuild it. The
// store's own class (ctreebook) is its one implementation. Members trap
// their own errors and answer their failure value, except the recordset
// steps, which pass errors on.
class Library : public LibraryFile,
                public BookReading,
                public TreeFills,
                public Searches,
                public BookWriting {
 public:
  using LockedSubtrees = store::LockedSubtrees;
  using ContentReader = store::ContentReader;
};

// A library store with no library open.
std::unique_ptr<Library> makeLibrary();

}  // namespace store
