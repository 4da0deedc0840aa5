#include "bulk/unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bulk/file_bulk.h"
#include "bulk/worker.h"
#include "platform/window_services/list_control.h"

namespace bulk {

namespace {

// Entries up to this size are read whole before anything is written, so a
// damaged one leaves no file at all; larger ones are written as they come
// and removed again when their data turns out damaged.
constexpr size_t kReadWhole = 64 * 1024 * 1024;
constexpr size_t kBlock = 1024 * 1024;
constexpr int kSecureFlags = ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                             ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS | ARCHIVE_EXTRACT_TIME;
// A file that is replaced is written beside it and renamed over it, so a
// failure never leaves it half old and half new. Without "Overwrite" every
// file is new (created exclusively, removed again when writing fails), and
// the temporary file and the rename per file would be all cost.
constexpr int kOverwriteFlags = ARCHIVE_EXTRACT_SAFE_WRITES;
constexpr int kKeepFlags = ARCHIVE_EXTRACT_NO_OVERWRITE;

struct ReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteFree {
  void operator()(archive* a) const { archive_write_free(a); }
};

QString errorOf(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// The part of `path` after its last "/".
std::string lastPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True when the link target, read from the folder `linkFolder` (relative to
// the destination), stays inside the destination as text: a first check,
// before anything on disk is known.
bool targetStaysInside(const std::string& linkFolder, const std::string& target) {
  if (target.empty() || target.front() == '/') return false;
  int depth = 0;
  auto walk = [&depth](const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      if (part == "..") {
        if (--depth < 0) return false;
      } else if (!part.empty() && part != ".") {
        ++depth;
      }
      start = end + 1;
    }
    return true;
  };
  return walk(linkFolder) && walk(target);
}

// The folder part of `path` ("" for a bare name).
std::string folderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Where `path` (relative to the working folder, the destination) really
// lies, all links followed; "" when it cannot be resolved.
std::string resolved(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// True when `real` (a resolved path) is `root` or lies below it.
bool isUnder(const std::string& real, const std::string& root) {
  if (real.empty() || root.empty()) return false;
  if (real == root) return true;
  const std::string prefix = root == "/" ? root : root + '/';
  return real.compare(0, prefix.size(), prefix) == 0;
}

// True when the name, relative to the destination, can only lie inside it:
// not absolute, no "..", and a folder part that, where it exists, resolves
// inside the destination.
bool nameStaysInside(const std::string& name, const std::string& root) {
  if (name.empty() || name.front() == '/' || !targetStaysInside(std::string(), name)) return false;
  const std::string folder = folderPart(name);
  if (folder.empty()) return true;
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return true;
  return isUnder(resolved(folder), root);
}

// Unpacks one archive on the thread that runs it, whose working folder is
// the destination: the entries' relative names are what libarchive's secure
// flags check.
class Unpacker {
 public:
  Unpacker(const UnpackOptions& options, WorkerState& state) : m_options(options), m_state(state) {}

  UnpackResult run(const QString& archivePath, const QString& destination) {
    // A working folder of this thread's own: the other threads keep theirs.
    if (unshare(CLONE_FS) != 0 || chdir(QFile::encodeName(destination).constData()) != 0) {
      return failed(QString::fromLocal8Bit(std::strerror(errno)));
    }
    m_in.reset(archive_read_new());
    m_out.reset(archive_write_disk_new());
    if (!m_in || !m_out) return failed(QStringLiteral("out of memory"));
    archive_read_support_filter_all(m_in.get());
    archive_read_support_format_all(m_in.get());
    if (!m_options.password.isEmpty()) {
      archive_read_add_passphrase(m_in.get(), m_options.password.toUtf8().constData());
    }
    archive_write_disk_set_options(
        m_out.get(), kSecureFlags | (m_options.overwrite ? kOverwriteFlags : kKeepFlags));
    m_root = resolved(".");
    m_size = std::max<qint64>(QFileInfo(archivePath).size(), 1);
    if (archive_read_open_filename(m_in.get(), QFile::encodeName(archivePath).constData(),
                                   kBlock) != ARCHIVE_OK) {
      return failed(errorOf(m_in.get()));
    }
    UnpackResult result;
    for (;;) {
      archive_entry* entry = nullptr;
      const int r = archive_read_next_header(m_in.get(), &entry);
      if (r == ARCHIVE_EOF) break;
      if (r < ARCHIVE_WARN) {
        noteError(errorOf(m_in.get()));
        break;
      }
      if (!unpackEntry(entry) && m_fatal) break;
      m_state.percent = static_cast<int>(
          std::min<qint64>(100, archive_filter_bytes(m_in.get(), -1) * 100 / m_size));
      if (m_state.stop) {
        result.stopped = true;
        break;
      }
    }
    removeLinksLeadingOut();
    result.error = m_error;
    result.whole = m_error.isEmpty() && !result.stopped;
    return result;
  }

 private:
  UnpackResult failed(const QString& error) {
    UnpackResult result;
    result.error = error;
    return result;
  }
  void noteError(const QString& error) {
    if (m_error.isEmpty()) m_error = error;
  }
  bool entryFailed(archive_entry* entry, const QString& why) {
    noteError(QFile::decodeName(archive_entry_pathname(entry)) + QStringLiteral(": ") + why);
    return false;
  }

  // Writes one entry; false when it failed (m_fatal when the archive cannot
  // be read on). Entries of other kinds (devices, pipes) are reported, not
  // written.
  bool unpackEntry(archive_entry* entry) {
    const bool hardLink = archive_entry_hardlink(entry) != nullptr;
    const mode_t type = hardLink ? AE_IFREG : archive_entry_filetype(entry);
    if (archive_entry_pathname(entry) == nullptr)
      return entryFailed(entry, QStringLiteral("no name"));
    if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK) {
      return entryFailed(entry, QStringLiteral("not a file, folder or link; not written"));
    }
    std::string name = archive_entry_pathname(entry);
    if (!m_options.keepFolders) {
      if (type == AE_IFDIR) return true;
      name = lastPart(name);
      if (name.empty() || name == "." || name == "..") return true;
      archive_entry_copy_pathname(entry, name.c_str());
      if (hardLink)
        archive_entry_copy_hardlink(entry, lastPart(archive_entry_hardlink(entry)).c_str());
      // Flattened, two entries can meet on one name: the second would
      // replace or lose the first.
      if (!m_flattened.insert(name).second) {
        return entryFailed(entry, QStringLiteral("another entry of this name was unpacked"));
      }
    }
    if (!nameStaysInside(name, m_root)) {
      return entryFailed(entry, QStringLiteral("lies outside the destination"));
    }
    if (type == AE_IFLNK && !hardLink) {
      const char* target = archive_entry_symlink(entry);
      if (target == nullptr || !targetStaysInside(folderPart(name), target)) {
        return entryFailed(entry, QStringLiteral("link points outside the destination"));
      }
      m_links.push_back(name);
    }
    if (hardLink && !hardLinkStaysInside(archive_entry_hardlink(entry))) {
      return entryFailed(entry, QStringLiteral("hard link points outside the destination"));
    }
    struct stat existing {};
    // A file kept because it exists is no error.
    if (!m_options.overwrite && type != AE_IFDIR && lstat(name.c_str(), &existing) == 0 &&
        !S_ISDIR(existing.st_mode)) {
      return true;
    }
    if (type == AE_IFREG && archive_entry_hardlink(entry) == nullptr &&
        archive_entry_size_is_set(entry) &&
        static_cast<size_t>(archive_entry_size(entry)) <= kReadWhole) {
      return writeReadWhole(entry, name);
    }
    return writeStreamed(entry, name);
  }

  bool writeReadWhole(archive_entry* entry, const std::string& name) {
    const size_t size = static_cast<size_t>(archive_entry_size(entry));
    // The buffer only grows, and what it gains is read over, never cleared.
    if (size > m_capacity) {
      m_buffer = std::make_unique_for_overwrite<char[]>(size);
      m_capacity = size;
    }
    size_t got = 0;
    while (got < size) {
      const la_ssize_t n = archive_read_data(m_in.get(), m_buffer.get() + got, size - got);
      if (n < 0) return dataFailed(entry, n);
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    // Anything past the stated size, or its end before it, is damage.
    char extra = 0;
    const la_ssize_t more = archive_read_data(m_in.get(), &extra, 1);
    if (more < 0) return dataFailed(entry, more);
    if (got != size || more > 0) return entryFailed(entry, QStringLiteral("size does not match"));
    if (archive_write_header(m_out.get(), entry) < ARCHIVE_WARN) {
      return entryFailed(entry, errorOf(m_out.get()));
    }
    const bool written = size == 0 || archive_write_data(m_out.get(), m_buffer.get(), size) ==
                                          static_cast<la_ssize_t>(size);
    const QString writeError = written ? QString() : errorOf(m_out.get());
    if (archive_write_finish_entry(m_out.get()) < ARCHIVE_WARN || !written) {
      unlink(name.c_str());
      return entryFailed(entry, written ? errorOf(m_out.get()) : writeError);
    }
    return true;
  }

  bool writeStreamed(archive_entry* entry, const std::string& name) {
    if (archive_write_header(m_out.get(), entry) < ARCHIVE_WARN) {
      return entryFailed(entry, errorOf(m_out.get()));
    }
    QString problem;
    for (;;) {
      const void* block = nullptr;
      size_t length = 0;
      la_int64_t offset = 0;
      const int r = archive_read_data_block(m_in.get(), &block, &length, &offset);
      if (r == ARCHIVE_EOF) break;
      if (r < ARCHIVE_WARN) {
        problem = errorOf(m_in.get());
        m_fatal = r == ARCHIVE_FATAL;
        break;
      }
      if (archive_write_data_block(m_out.get(), block, length, offset) < ARCHIVE_WARN) {
        problem = errorOf(m_out.get());
        break;
      }
    }
    const bool finished = archive_write_finish_entry(m_out.get()) >= ARCHIVE_WARN;
    if (problem.isEmpty() && finished) return true;
    // The file came into place with what was read; a damaged one goes.
    if (archive_entry_filetype(entry) == AE_IFREG) unlink(name.c_str());
    return entryFailed(entry, problem.isEmpty() ? errorOf(m_out.get()) : problem);
  }

  // A hard link's target must be a file already unpacked inside the
  // destination (it is written as a link to that file).
  bool hardLinkStaysInside(const std::string& target) const {
    if (!nameStaysInside(target, m_root)) return false;
    struct stat st {};
    return lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           isUnder(resolved(target), m_root);
  }

  // Links judged one by one as text can still lead outside together ("y" to
  // ".", "x" to "y/..", "z" to "x/outside"): each link written is resolved
  // on disk once the archive is done, and one that leads outside the
  // destination, or cannot be resolved (a loop, or a missing folder on the
  // way out), is removed and reported. A link to a name not there yet is
  // judged by the folder that name would be made in.
  void removeLinksLeadingOut() {
    for (const std::string& link : m_links) {
      struct stat st {};
      if (lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
      std::string real = resolved(link);
      if (real.empty()) {
        std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t n = readlink(link.c_str(), target.data(), target.size());
        if (n > 0) {
          target.resize(static_cast<size_t>(n));
          const std::string folder = folderPart(link);
          std::string from = folder;
          if (!from.empty()) from += '/';
          from += target;
          const std::string parent = folderPart(from);
          real = resolved(parent.empty() ? std::string(".") : parent);
        }
      }
      if (isUnder(real, m_root)) continue;
      unlink(link.c_str());
      noteError(QFile::decodeName(QByteArray::fromStdString(link)) +
                QStringLiteral(": link leads outside the destination; removed"));
    }
  }

  // A damaged entry, a wrong password and the like: nothing of it is
  // written; reading goes on unless the archive cannot be read on.
  bool dataFailed(archive_entry* entry, la_ssize_t code) {
    m_fatal = code == ARCHIVE_FATAL;
    return entryFailed(entry, errorOf(m_in.get()));
  }

  const UnpackOptions& m_options;
  WorkerState& m_state;
  std::unique_ptr<archive, ReadFree> m_in;
  std::unique_ptr<archive, WriteFree> m_out;
  std::unique_ptr<char[]> m_buffer;
  size_t m_capacity = 0;
  qint64 m_size = 1;
  QString m_error;
  bool m_fatal = false;
  // The destination as it really lies.
  std::string m_root;
  // The links written, and the names written without folders.
  std::vector<std::string> m_links;
  std::set<std::string> m_flattened;
};

}  // namespace

UnpackResult unpackArchive(const QString& archive, const QString& destination,
                           const UnpackOptions& options, const WorkerWait& waiting) {
  UnpackResult result;
  runOnWorker(
      [&](WorkerState& state) { result = Unpacker(options, state).run(archive, destination); },
      waiting);
  return result;
}

int unpackSelected(
    FileBulk& engine, platform::ui::ListControl& list, const QString& destination,
    const UnpackOptions& options,
    const std::function<void(const QString& archive, const QString& error)>& failed) {
  return engine.runBusy([&] {
    if (!engine.holdsCurrentRows(list)) return 0;
    int whole = 0;
    for (int position = list.count(); position >= 1 && !engine.stopRequested(); --position) {
      platform::ui::ListItem* item = list.item(position);
      if (item == nullptr || !item->isSelected()) continue;
      const int row = rowOfTag(item->tag(), engine.workCount());
      if (row == 0) continue;
      const QString archive = engine.row(row).oldPath;
      const QString text = QStringLiteral("unziping <") + archive + QStringLiteral(">......");
      engine.showStatus(text);
      int shown = -1;
      const UnpackResult result = unpackArchive(archive, destination, options, [&](int percent) {
        if (percent != shown) {
          shown = percent;
          engine.showStatus(text + QString::number(percent) + u'%');
        }
        engine.pumpNow();
        return engine.stopRequested();
      });
      if (result.whole) {
        ++whole;
      } else if (!result.stopped || !result.error.isEmpty()) {
        failed(archive, result.error);
      }
    }
    return whole;
  });
}

}  // namespace bulk
