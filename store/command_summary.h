#pragma once

#include <QtGlobal>

namespace store {

// What a long command of the store did, as its progress sink heard it while
// it ran: the window turns it into the command's texts.
struct CommandSummary {
  // The items the command reported done (books imported, exported or
  // copied, rows deleted, classes summed).
  qint32 done = 0;
  // The rows it left out under a locked class.
  qint32 leftOut = 0;
  // The items it could not write.
  qint32 failed = 0;
  // Whether Stop was asked before it ended.
  bool stopped = false;
};

// What a folder import did.
struct FolderImport {
  // The files stored as books.
  qint32 stored = 0;
  // The files left out because they are empty.
  qint32 emptyLeftOut = 0;
  // The pipes, sockets and devices the walk passed by.
  qint32 specialLeftOut = 0;
};

}  // namespace store
