// The bulk paths on worker threads: the folder import reads, checksums and
// codes files on the workers, ahead of this thread, which alone touches the
// library and writes the rows in the order of a walk one book at a time.
// Workers never touch the store, its database or a window; how far they may
// run ahead is bounded in books and in bytes, so memory stays flat however
// large the folder.

#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <deque>

#include "foundation/cls_file_path.h"
#include "foundation/file_path_detail.h"
#include "platform/ordered_work.h"
#include "store/open_libraries.h"
#include "store/private/content_rows.h"
#include "store/private/ctreebook_p.h"
#include "store/private/folder_path.h"
#include "store/private/import_batch.h"

namespace {

// A few books ahead per worker, and no more than 32 MB of them: with eight
// workers, files of 20 MB keep about twelve in memory.
constexpr int kJobsAheadPerThread = 4;
constexpr qint64 kBytesAheadPerThread = qint64{32} << 20;
// Folder steps walked ahead of the writer, whatever the files.
constexpr std::size_t kStepsAhead = 4096;
// Books smaller than this go to a worker this many at a time: handing one
// over alone costs about as much as coding it, and coding them on this
// thread, when their turn comes, left it the busiest of all.
constexpr qint64 kInlineBelow = 16 << 10;
constexpr int kSmallBooksPerGroup = 4;
// A transaction of the folder import is committed after this many books or
// this long, whichever comes first: a commit costs about as much as writing
// a small book, and the messages of its books wait for it.
constexpr std::size_t kBooksPerCommit = 16;
constexpr qint64 kMsPerCommit = 50;

enum class StepKind { Enter, File, Leave };

struct ImportStep {
  StepKind kind = StepKind::Leave;
  QString path;
  qint32 attr = 0;
  QString skipped;     // for a file left unread, what is said about it
  qint32 special = 0;  // for a folder, the pipes, sockets and devices passed by
};

// The steps of a folder import in the order of the recursive walk it
// replaces: a folder, its files, each sub-folder the same way, then the
// folder's end. Walked lazily, so the listing keeps only a little ahead of the
// writer. The listings hold regular files and folders only: a symbolic link
// is never followed, so a link back up the tree cannot make the walk recurse,
// and the pipes, sockets and devices a folder holds are only counted.
class FolderWalk {
 public:
  FolderWalk(const clsFilePath& fp, const QString& root, const QString& gs)
      : m_fp(fp), m_root(root), m_gs(gs) {}

  bool next(ImportStep& step) {
    for (;;) {
      if (!m_ready.empty()) {
        step = std::move(m_ready.front());
        m_ready.pop_front();
        return true;
      }
      if (!m_started) {
        m_started = true;
        enter(m_root);
      } else if (m_frames.empty()) {
        return false;
      } else if (Frame& top = m_frames.back(); top.next <= top.count) {
        const QString sub = top.folders.at(top.next++);
        enter(sub);
      } else {
        m_frames.pop_back();
        m_ready.push_back({StepKind::Leave, QString(), 0, {}});
      }
    }
  }

 private:
  struct Frame {
    QStringList folders;  // from index 1, as the listings answer
    int count = 0;
    int next = 1;
  };

  void enter(const QString& folder) {
    ImportStep entered{StepKind::Enter, folder, m_fp.getFileAttr(folder), {}};
    entered.special = foundation::file_path_detail::specialEntryCount(folder, m_gs);
    m_ready.push_back(std::move(entered));
    QStringList files;
    const int n = m_fp.getAllFnameInPath(folder, m_gs, files, true);
    for (int i = 1; i <= n; ++i) m_ready.push_back({StepKind::File, files.at(i), 0, {}});
    Frame frame;
    QString path = folder;
    frame.count = m_fp.getAllPathInPath(path, frame.folders, true);
    m_frames.push_back(std::move(frame));
  }

  const clsFilePath& m_fp;
  QString m_root;
  QString m_gs;
  bool m_started = false;
  std::deque<ImportStep> m_ready;
  std::vector<Frame> m_frames;
};

// A folder of the import as the writer sees it.
struct ImportFrame {
  qint32 pid = 0;    // the parent class
  qint32 lx = 0;     // the folder's class
  qint32 count = 0;  // books stored below it
  bool skipped = false;
};

// Status texts go to `held` while it lives.
class HoldMessages {
 public:
  HoldMessages(QStringList*& slot, QStringList& held) : m_slot(slot), m_before(slot) {
    m_slot = &held;
  }
  ~HoldMessages() { m_slot = m_before; }
  HoldMessages(const HoldMessages&) = delete;
  HoldMessages& operator=(const HoldMessages&) = delete;

 private:
  QStringList*& m_slot;
  QStringList* m_before;
};

}  // namespace

void ctreebook::setWorkerThreads(qint32 n) {
  d->m_workerThreads = std::max(1, n);
}

qint32 ctreebook::workerThreads() const {
  return d->m_workerThreads > 0 ? d->m_workerThreads : std::max(1, QThread::idealThreadCount());
}

platform::WorkLimits ctreebook::bulkWorkLimits() const {
  const qint32 threads = workerThreads();
  return {threads, kJobsAheadPerThread * threads, kBytesAheadPerThread * threads, kInlineBelow,
          kSmallBooksPerGroup};
}

// The job holds its own path helper: the store's is this thread's.
void ctreebook::submitFileBook(FileBookWork& work, const QString& fname, const QString& gsname,
                               bool aslink, qint32 mode) {
  work.submit(
      [file = fileToRead(fname, gsname, aslink, LinkFormats::Shortcuts), mode] {
        const clsFilePath fp;
        return readFileBook(fp, file, mode);
      },
      QFileInfo(fname).size());
}

// A library that cannot begin a transaction is written book by book, each in
// a transaction of its own, as the writers do by themselves.
void ctreebook::openImportBatch(ImportBatch& batch) {
  if (batch.open || !d->m_open) return;
  try {
    d->m_myDB.beginTrans();
    batch.open = true;
    batch.opened.start();
    d->m_importBatchOpen = true;
  } catch (...) {
    d->m_failure.trap(u"importFolderTree");
  }
}

// Once the batch lets the write lock go, another connection may add rows.
void ctreebook::endImportBatch() {
  d->m_importBatchOpen = false;
  d->m_lastIdIsHighest = false;
}

// Left open only by an exception (no memory for the walk): its books were
// never reported, so they are not kept.
void ctreebook::rollBackImportBatch(ImportBatch& batch) {
  if (!batch.open) return;
  batch.open = false;
  endImportBatch();
  try {
    d->m_myDB.rollback();
  } catch (...) {
    // A batch is still open only on a way out after a failure, which the
    // caller hears of; a closed connection has rolled back on its own.
  }
}

bool ctreebook::importBatchFull(const ImportBatch& batch) const {
  return !batch.open || batch.books.size() >= kBooksPerCommit ||
         batch.opened.hasExpired(kMsPerCommit);
}

// Commits the books written since the batch was opened, then says for each
// what the walk said when it wrote it and counts it in its folder's `count`.
// A commit that fails stores none of them, and each is reported as not
// stored. A message or event that fails makes the folder count nothing, and
// the books after it are neither reported nor counted.
void ctreebook::commitImportBatch(ImportBatch& batch, qint32& count, bool& skipped) {
  std::vector<HeldBook> books = std::move(batch.books);
  batch.books.clear();
  if (batch.open) {
    batch.open = false;
    endImportBatch();
    try {
      d->m_myDB.commitTrans();
    } catch (const std::exception& e) {
      d->m_failure.trap(u"importFolderTree");
      try {
        d->m_myDB.rollback();
      } catch (...) {
        // A closed connection rolled back on its own.
      }
      for (HeldBook& book : books) {
        if (!book.stored) continue;
        book.stored = false;
        book.messages.insert(
            book.messages.size() - 1,
            platform::formatFailure(
                QStringLiteral("<") + book.title + QStringLiteral("> was not stored"), e));
      }
    }
  }
  for (const HeldBook& book : books) {
    if (skipped) break;
    try {
      for (const QString& message : book.messages) raiseShowMsg(message);
      reportSteps(book.read ? 1 : 0);
      if (book.stored) ++count;
    } catch (...) {
      d->m_failure.trap(u"importFolderTree");
      d->m_msg.clear();
      count = 0;
      skipped = true;
    }
  }
}

// Each folder becomes a class titled with its name (under `pid`, then under
// its parent folder's class), each file a book of its class; the answer is
// the number of books stored. A folder whose class cannot be made is left out
// with everything below it; a folder whose messages or events fail counts
// nothing and the walk goes on with the next, as each level of the walk
// traps its own errors.
qint32 ctreebook::importFolderTree(const QString& root, const QString& gs, qint32 pid,
                                   bool aslink) {
  const auto call = d->m_failure.call();
  qint32 mode = 0;
  try {
    mode = getEncodeType();
  } catch (...) {
    d->m_failure.trap(u"importFolderTree");
    // No library: no class can be made, so nothing below is stored.
  }
  FolderWalk walk(*d->m_filePath, root, gs);
  FileBookWork work(bulkWorkLimits());
  std::deque<ImportStep> steps;  // walked, not yet written
  std::vector<ImportFrame> frames;
  ImportBatch batch;
  const auto rollBack = qScopeGuard([&] { rollBackImportBatch(batch); });
  qint32 total = 0;
  bool stopping = false;
  for (;;) {
    // A stop ends the walk after the book just written: what was walked
    // ahead is dropped and each folder entered is left, so the counts come
    // out as for a walk that ran out of files.
    if (d->m_stopRequested && !stopping) {
      stopping = true;
      steps.clear();
      for (std::size_t i = 0; i < frames.size(); ++i) steps.push_back({StepKind::Leave, {}, 0, {}});
    }
    ImportStep step;
    while (!stopping && steps.size() < kStepsAhead && work.hasRoom() && walk.next(step)) {
      // An open library's file is left unread; the registry of open
      // libraries is asked here, on the store's thread.
      if (step.kind == StepKind::File && !aslink)
        step.skipped = store::openLibrarySkipped(step.path);
      if (step.kind == StepKind::File && step.skipped.isEmpty())
        submitFileBook(work, step.path, gs, aslink, mode);
      steps.push_back(std::move(step));
    }
    if (steps.empty()) break;
    step = std::move(steps.front());
    steps.pop_front();
    switch (step.kind) {
      case StepKind::Enter: {
        if (!frames.empty()) commitImportBatch(batch, frames.back().count, frames.back().skipped);
        ImportFrame frame;
        frame.pid = frames.empty() ? pid : frames.back().lx;
        frame.skipped = !frames.empty() && frames.back().skipped;
        if (!frame.skipped) {
          // A folder that cannot be asked for its attributes gets a class's.
          frame.lx = insertPathBT(d->m_filePath->GetFileName(step.path), frame.pid,
                                  std::max(0, step.attr));
          frame.skipped = frame.lx == 0;
        }
        if (!frame.skipped) d->m_specialFilesLeftOut += step.special;
        frames.push_back(frame);
        break;
      }
      case StepKind::File: {
        std::optional<FileBook> book;
        try {
          if (step.skipped.isEmpty()) book = work.take();
        } catch (...) {
          d->m_failure.trap(u"importFolderTree");
          // A file that cannot be read is not stored.
        }
        ImportFrame& frame = frames.back();
        if (frame.skipped) break;
        HeldBook held;
        try {
          held.title = book ? book->title : QString();
          if (!step.skipped.isEmpty()) {
            held.messages << step.skipped;
          } else {
            const HoldMessages hold(d->m_heldMessages, held.messages);
            openImportBatch(batch);
            held.stored = book && fileBookReady(*book, UnreadableFile::Kept) &&
                          writeFileBook(frame.lx, *book) != 0;
            if (!held.stored && leftOutAsEmpty(step.path, aslink)) ++d->m_emptyFilesLeftOut;
            held.messages << QStringLiteral("Importing: ") + step.path;
            held.read = true;
          }
          batch.books.push_back(std::move(held));
          if (importBatchFull(batch)) commitImportBatch(batch, frame.count, frame.skipped);
        } catch (...) {
          d->m_failure.trap(u"importFolderTree");
          commitImportBatch(batch, frame.count, frame.skipped);
          d->m_msg.clear();
          frame.count = 0;
          frame.skipped = true;
        }
        break;
      }
      case StepKind::Leave: {
        commitImportBatch(batch, frames.back().count, frames.back().skipped);
        const ImportFrame frame = frames.back();
        frames.pop_back();
        qint32 stored = 0;
        try {
          if (!frame.skipped) {
            updateParent.raise(frame.pid);
            d->m_msg.clear();
            stored = frame.count;
          }
        } catch (...) {
          d->m_failure.trap(u"importFolderTree");
          d->m_msg.clear();
        }
        if (frames.empty()) {
          total = stored;
          break;
        }
        frames.back().count += stored;
        try {
          reportSteps(0);
        } catch (...) {
          d->m_failure.trap(u"importFolderTree");
          d->m_msg.clear();
          frames.back().count = 0;
          frames.back().skipped = true;
        }
        break;
      }
    }
  }
  return total;
}

bool ctreebook::loadFromFileLX(qint32 pid, const QString& pathx, const QString& gsname) {
  const auto call = d->m_failure.call();
  try {
    QString folder = pathx;
    store::detail::dropClosingSlash(folder);
    QStringList files;
    const int n = d->m_filePath->getAllFnameInPath(
        folder, gsname.isEmpty() ? QStringLiteral("*") : gsname, files, true);
    d->m_filePath->sortfnamesByStr(files, n);
    // An open library's file is left unread, said before any row is written.
    for (int i = 1; i <= n; ++i) {
      const QString skip = store::openLibrarySkipped(files.at(i));
      if (skip.isEmpty()) continue;
      raiseShowMsg(skip);
      files[i].clear();
    }
    const qint32 mode = getEncodeType();
    FileBookWork work(bulkWorkLimits());
    // Written in transactions of several books as the folder import is; what
    // is said about a book is said once it is committed.
    ImportBatch batch;
    const auto rollBack = qScopeGuard([&] { rollBackImportBatch(batch); });
    qint32 count = 0;
    bool skipped = false;
    int given = 1;
    for (int i = 1; i <= n; ++i) {
      for (; given <= n && work.hasRoom(); ++given) {
        if (!files.at(given).isEmpty())
          submitFileBook(work, files.at(given), QString(), false, mode);
      }
      if (files.at(i).isEmpty()) continue;
      HeldBook held;
      try {
        const FileBook book = work.take();
        held.title = book.title;
        const HoldMessages hold(d->m_heldMessages, held.messages);
        openImportBatch(batch);
        held.stored = fileBookReady(book, UnreadableFile::Kept) && writeFileBook(pid, book) != 0;
      } catch (...) {
        d->m_failure.trap(u"loadFromFileLX");
        // A file that cannot be read is not stored.
      }
      batch.books.push_back(std::move(held));
      if (importBatchFull(batch)) commitImportBatch(batch, count, skipped);
      // A receiver that failed silences only the rest of its batch.
      skipped = false;
    }
    commitImportBatch(batch, count, skipped);
  } catch (...) {
    d->m_failure.trap(u"loadFromFileLX");
  }
  return false;
}
