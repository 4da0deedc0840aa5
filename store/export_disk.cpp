// Export to disk: a class as a tree of folders, one book into a folder, one
// book into a file. Every name made from a title or a format is one safe name
// component, and every path is checked to lie inside the folder it was made
// for, whatever the titles hold.

#include <QDir>
#include <QFileInfo>
#include <deque>
#include <optional>

#include "foundation/ansi_text_file.h"
#include "foundation/cls_file_path.h"
#include "foundation/safe_file_names.h"
#include "platform/error.h"
#include "platform/ordered_work.h"
#include "platform/text/encoding.h"
#include "store/private/ctreebook_p.h"
#include "store/private/export_reader.h"
#include "store/private/export_rows.h"
#include "store/private/folder_path.h"

namespace {

bool folderReady(clsFilePath& fp, const QString& path) {
  return fp.pathExist(path) || fp.createPath(path);
}

}  // namespace

QString ctreebook::getBTByID(qint32 id) {
  const auto call = d->m_failure.call();
  try {
    return seekTree(id) ? d->m_myRS.field(QStringLiteral("bt")).toString() : QString();
  } catch (...) {
    d->m_failure.trap(u"getBTByID");
    return QString();
  }
}

qint32 ctreebook::saveToFileLX(qint32 pid, QString& path) {
  d->m_stopRequested = false;
  if (path.isEmpty()) return 0;
  store::detail::dropClosingSlash(path);
  return exportTree(pid, path);
}

namespace {

// What a worker did with one book: written, nothing to write (an empty
// book), a file that could not be written, found damaged, or left out for a
// name that would lie outside its folder.
enum class Written { Yes, Empty, Failed, Damaged, Outside };

struct ExportDone {
  Written written = Written::Damaged;
};

// One thing the export does, in the order of the recursive walk it replaces:
// a message, the report of a locked class, or a book (read from its row
// when it is handed to a worker, so rows are read only a little ahead).
struct ExportStep {
  enum class Kind { Message, LockedLeftOut, Book, Media, Outside, Unread, Job };
  Kind kind = Kind::Message;
  QString text;  // the message, or the book's title
  qint32 id = 0;
  qint32 books = 0;  // of a locked class
  QString folder;    // of a book
  QString fname;
  QString gs;
  QString failure;  // why a book could not be read, when the library said

  static ExportStep message(const QString& text) {
    ExportStep step;
    step.text = text;
    return step;
  }
  static ExportStep book(qint32 id, const QString& folder) {
    ExportStep step;
    step.kind = Kind::Book;
    step.id = id;
    step.folder = folder;
    return step;
  }
  static ExportStep lockedLeftOut(qint32 books) {
    ExportStep step;
    step.kind = Kind::LockedLeftOut;
    step.books = books;
    return step;
  }
};

// An empty book (not a link) writes no file and is no failure; a file that
// cannot be written (a name the file system refuses) is one.
bool isEmptyBook(const clsFilePath& fp, const QString& gs, const QByteArray& content) {
  return content.isEmpty() && !(!gs.isEmpty() && fp.isLinked(gs));
}

}  // namespace

// The class `top` and everything under it written below `path` as folders
// and files; the answer counts the books written. This thread walks the tree; the books' rows
// are read ahead on the reader's thread (or here); workers decode each book and write its file;
// the messages are raised here in the walk's order.
qint32 ctreebook::exportTree(qint32 top, const QString& path) {
  const auto call = d->m_failure.call();
  using Kind = ExportStep::Kind;
  struct Frame {
    QString folder;
    IdArray classes;
    qint32 classCount = 0;
    qint32 next = 1;
  };
  std::deque<ExportStep> walked;  // walked, not yet handed over
  std::vector<Frame> frames;
  QSet<qint32> visited;
  qint32 total = 0;
  const platform::WorkLimits limits = bulkWorkLimits();
  // With workers, the books' rows are read ahead on a reader's connection,
  // unless this connection has a transaction open, whose rows that one
  // would not see.
  const QString library = d->m_myDBName;
  std::optional<ExportReader> reader;
  if (limits.threads > 1 && d->m_open && d->m_myDB.transactionDepth() == 0 && !library.isEmpty())
    reader.emplace(library, d->m_myTabName, d->m_myNRTabName, limits.jobsAhead, limits.bytesAhead);

  // One class: its folder, its books and its sub-classes, or the reason it
  // is left out. False when nothing below it is exported.
  const auto enterClass = [&](qint32 pid, const QString& parent) {
    try {
      if (!folderReady(*d->m_filePath, parent) || visited.contains(pid)) return false;
      visited.insert(pid);
      if (isLocked(pid)) {
        walked.push_back(ExportStep::lockedLeftOut(booksBelow(pid)));
        return false;
      }
      // The folder is checked to lie inside before it is made, and is made
      // as it is named (never trimmed), so no title makes one elsewhere.
      const QString title = getBTByID(pid);
      Frame frame;
      frame.folder = parent + u'/' + foundation::safeNameComponent(title);
      if (!foundation::pathLiesInside(parent, frame.folder))
        throw platform::Error(frame.folder + QStringLiteral(" lies outside ") + parent);
      if (!QFileInfo(frame.folder).isDir() && !QDir().mkdir(frame.folder)) {
        walked.push_back(ExportStep::message(QStringLiteral("export <") + title +
                                             QStringLiteral("> failure. ")));
        return false;
      }
      // The class was found unlocked just above: its children are listed
      // without asking again.
      IdArray books;
      const qint32 n = getNRSubID(pid, books, QString(), LockedSubtrees::Include);
      frame.classCount = getLXSubID(pid, frame.classes, LockedSubtrees::Include);
      std::vector<qint32> ids;
      for (qint32 i = 1; i <= n; ++i) {
        walked.push_back(ExportStep::book(books[i], frame.folder));
        ids.push_back(books[i]);
      }
      if (reader) reader->give(ids);
      frames.push_back(std::move(frame));
      return true;
    } catch (const platform::Error& e) {
      d->m_failure.trap(u"exportTree");
      walked.push_back(ExportStep::message(QStringLiteral("export error: ") + e.description()));
    } catch (const std::exception& e) {
      d->m_failure.trap(u"exportTree");
      walked.push_back(
          ExportStep::message(QStringLiteral("export error: ") + QString::fromLocal8Bit(e.what())));
    }
    return false;
  };
  // Enters the next class of the walk or leaves one; false at its end.
  bool started = false;
  const auto advance = [&] {
    if (!started) {
      started = true;
      enterClass(top, path);
    } else if (frames.empty()) {
      return false;
    } else if (Frame& f = frames.back(); f.next <= f.classCount) {
      const qint32 sub = f.classes[f.next++];
      const QString folder = f.folder;
      enterClass(sub, folder);
    } else {
      frames.pop_back();
      walked.push_back(ExportStep::message(QStringLiteral("export finished.")));
    }
    return true;
  };
  // The next step of the walk; false at its end.
  const auto walk = [&](ExportStep& step) {
    while (walked.empty()) {
      if (!advance()) return false;
    }
    step = std::move(walked.front());
    walked.pop_front();
    return true;
  };
  // With a reader, the walk keeps a few classes' books ahead of the books
  // handed over: the reader is given their ids when a class is entered, and
  // when the walk entered one only once the last one's books were handed
  // over, this thread waited for the reader at every class.
  const std::size_t walkAhead = reader ? std::size_t(limits.jobsAhead) : 0;
  // A book's row is read now; what can be done without the library goes to
  // a worker. Books whose names collide get numbered names, so no worker
  // writes a file another one writes.
  QSet<QString> names;
  platform::OrderedWork<ExportDone> work(limits);
  const auto handOver = [&](ExportStep& step) {
    if (step.kind != Kind::Book) return;
    ExportRows rows;
    if (reader) rows = reader->take();
    // A library closed or changed meanwhile is asked as before.
    if (!rows.read || !d->m_open || d->m_myDBName != library) rows = exportRowsOf(step.id);
    step.text = rows.title;
    if (!rows.content) {
      step.kind = Kind::Unread;
      step.failure = rows.failure;
      return;
    }
    step.fname = exportFileName(step.folder, step.text, rows.gs, names);
    step.gs = rows.gs.trimmed().toLower();
    if (rows.media) {
      step.kind = foundation::pathLiesInside(step.folder, step.fname) ? Kind::Media : Kind::Outside;
      return;
    }
    step.kind = Kind::Job;
    const qint64 bytes = rows.nr.size();
    // The worker checks the path too: its file system calls cost this thread
    // more than the rest of handing a small book over.
    work.submit(
        [folder = step.folder, fname = step.fname, gs = step.gs, stored = std::move(rows.nr),
         size = rows.size, zed = rows.zed, mode = rows.mode] {
          ExportDone done;
          if (!foundation::pathLiesInside(folder, fname)) {
            done.written = Written::Outside;
            return done;
          }
          QByteArray content = stored;
          if (!uncodeContent(content, size, zed, mode) || content.size() != size) return done;
          const clsFilePath fp;
          if (isEmptyBook(fp, gs, content)) {
            done.written = Written::Empty;
          } else {
            done.written = exportBookFile(fp, fname, gs, content) ? Written::Yes : Written::Failed;
          }
          return done;
        },
        bytes);
  };

  std::deque<ExportStep> steps;  // handed over, not yet reported
  // A stop ends the walk between books; jobs a worker has begun finish, those
  // not begun are dropped with the steps.
  while (!d->m_stopRequested) {
    ExportStep step;
    while (work.hasRoom() && walk(step)) {
      handOver(step);
      steps.push_back(std::move(step));
    }
    while (walked.size() < walkAhead && advance()) {
    }
    if (steps.empty()) break;
    step = std::move(steps.front());
    steps.pop_front();
    try {
      switch (step.kind) {
        case Kind::Message:
          raiseShowMsg(step.text);
          break;
        case Kind::LockedLeftOut:
          reportLockedLeftOut(step.books, QStringLiteral("books"));
          break;
        case Kind::Unread:
          if (!step.failure.isEmpty())
            raiseShowMsg(QStringLiteral("export error: ") + step.failure);
          reportExportFailure(step.text);
          break;
        case Kind::Book:
        case Kind::Outside:
          raiseShowMsg(QStringLiteral("Exporting <") + step.text + QStringLiteral(">"));
          break;
        case Kind::Media:
          raiseShowMsg(QStringLiteral("Exporting <") + step.text + QStringLiteral(">"));
          if (exportMediaBook(step.id, step.fname, step.text)) ++total;
          break;
        case Kind::Job: {
          ExportDone done;
          try {
            done = work.take();
          } catch (const std::exception&) {
            d->m_failure.trap(u"exportTree");
            // A book that cannot be decoded for want of memory is reported as
            // a damaged one.
          }
          raiseShowMsg(QStringLiteral("Exporting <") + step.text + QStringLiteral(">"));
          if (done.written == Written::Yes) ++total;
          if (done.written == Written::Damaged || done.written == Written::Failed)
            reportExportFailure(step.text);
          break;
        }
      }
      // After each book the windows may repaint and a Stop can be pressed;
      // a book that could not be read is no step.
      if (step.kind != Kind::Message && step.kind != Kind::LockedLeftOut)
        reportSteps(step.kind == Kind::Unread ? 0 : 1);
    } catch (const platform::Error& e) {
      d->m_failure.trap(u"exportTree");
      reportItemFailed();
      raiseShowMsg(QStringLiteral("export error: ") + e.description());
    } catch (const std::exception& e) {
      d->m_failure.trap(u"exportTree");
      reportItemFailed();
      raiseShowMsg(QStringLiteral("export error: ") + QString::fromLocal8Bit(e.what()));
    }
  }
  return total;
}

// The rows of book `id` read on this connection, as the export read them
// before it had a reader; the record buffer then holds its content row. A
// read the library fails (a damaged file) leaves the book unread, with the
// library's message.
ctreebook::ExportRows ctreebook::exportRowsOf(qint32 id) {
  ExportRows rows;
  rows.read = true;
  titleAndMediaByid(id, rows.title, rows.media);
  try {
    rows.content = readRecByID2(id);
  } catch (const std::exception&) {
    d->m_failure.trap(u"exportTree");
    rows.failure = platform::currentFailureDescription();
  }
  if (!rows.content) return rows;
  rows.gs = d->currGS;
  rows.nr = d->currNR;
  rows.size = d->currNRSize;
  rows.zed = d->currZed;
  rows.mode = resolveMode(d->currEncodeType);
  return rows;
}

// A book's file name in `folder`: its title and its format as the extension.
// A book without a format gets a name without an extension, not one that
// ends in a dot. A name that an earlier book of this export took (`taken`)
// is numbered, so books whose safe names collide do not overwrite each other.
QString ctreebook::exportFileName(const QString& folder, const QString& title, const QString& gs,
                                  QSet<QString>& taken) {
  const QString safe = foundation::safeNameComponent(gs.isEmpty() ? title : title + u'.' + gs);
  const QString ext = u'.' + gs;
  const bool hasExt = !gs.isEmpty() && safe.endsWith(ext) && safe.size() > ext.size();
  const QString base = hasExt ? safe.chopped(ext.size()) : safe;
  QString fname = folder + u'/' + safe;
  for (int n = 2; taken.contains(fname); ++n)
    fname = folder + u'/' + base + QStringLiteral(" (%1)").arg(n) + (hasExt ? ext : QString());
  taken.insert(fname);
  return fname;
}

// Writes the content row in the buffer (book `id`) as a file in `folder`.
// A media book is written as its whole disk file; false when nothing was
// written, reported unless the book is empty.
bool ctreebook::exportBufferedBook(qint32 id, const QString& folder, const QString& title,
                                   bool media) {
  QSet<QString> taken;
  const QString fname = exportFileName(folder, title, d->currGS, taken);
  if (!foundation::pathLiesInside(folder, fname)) return false;
  const QString gs = d->currGS.trimmed().toLower();
  if (media) return exportMediaBook(id, fname, title);
  QByteArray content = d->currNR;
  if (!decodeData(content, d->currNRSize, d->currZed, d->currEncodeType) ||
      content.size() != d->currNRSize) {
    reportExportFailure(title);
    return false;
  }
  if (isEmptyBook(*d->m_filePath, gs, content)) return false;
  if (exportBookFile(fname, gs, content)) return true;
  reportExportFailure(title);
  return false;
}

// A media book's file may be several gigabytes: it is copied in pieces.
bool ctreebook::exportMediaBook(qint32 id, const QString& fname, const QString& title) {
  if (foundation::writeFileInPieces(fname, [&](QIODevice& out) { return writeMediaBook(id, out); }))
    return true;
  reportExportFailure(title);
  return false;
}

void ctreebook::reportExportFailure(const QString& title) {
  reportItemFailed();
  raiseShowMsg(QStringLiteral("export <") + title + QStringLiteral("> failure. "));
}

bool ctreebook::exportBookFile(const QString& fname, const QString& gs, const QByteArray& content) {
  const bool written = exportBookFile(*d->m_filePath, fname, gs, content);
  return content.isEmpty() ? written : fileStepDone(written);
}

// Link books become shortcut files; others are written only when they hold
// bytes (an empty book writes no file).
bool ctreebook::exportBookFile(const clsFilePath& fp, const QString& fname, const QString& gs,
                               const QByteArray& content) {
  if (!gs.isEmpty() && fp.isLinked(gs))
    return fp.createPathLink(fname, gs, platform::text::decodeAnsi(content));
  if (content.isEmpty()) return false;
  return fp.saveBinFile(fname, content) == 1;
}

bool ctreebook::saveToFile(qint32 id, QString& path) {
  const auto call = d->m_failure.call();
  try {
    store::detail::dropClosingSlash(path);
    if (!folderReady(*d->m_filePath, path)) return false;
    QString title;
    bool media = false;
    titleAndMediaByid(id, title, media);
    if (isLocked(id)) {
      reportLockedLeftOut(1, QStringLiteral("books"));
      return false;
    }
    // True only when a file was written: a size-0 book or a failed write is
    // reported as a failure.
    if (readRecByID2(id) && exportBufferedBook(id, path, title, media)) {
      raiseShowMsg(u'<' + title + QStringLiteral("> exported. "));
      return true;
    }
    raiseShowMsg(u'<' + title + QStringLiteral("> export failure! "));
    return false;
  } catch (...) {
    d->m_failure.trap(u"saveToFile");
    return false;
  }
}

bool ctreebook::saveToFileByID(qint32 id, const QString& fname) {
  const auto call = d->m_failure.call();
  try {
    if (isLocked(id)) return false;
    if (bookISAMedia(id)) return exportMediaBook(id, fname, BTByID(id));
    const QString gs = gsByid(id);
    QByteArray content;
    if (getNR(id, content) <= 0) return false;
    return exportBookFile(fname, gs, content);
  } catch (...) {
    d->m_failure.trap(u"saveToFileByID");
    return false;
  }
}
