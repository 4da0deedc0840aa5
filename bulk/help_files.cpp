#include "bulk/help_files.h"

#include <chm_lib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "foundation/cls_file_path.h"
#include "foundation/safe_file_names.h"
#include "platform/locations.h"

namespace bulk {

namespace {

constexpr LONGINT64 kChunk = 256 * 1024;

// The LZX control data of the compressed section: its length (the version 2
// layout) and its fields, little-endian 32-bit words at these offsets.
constexpr char kControlData[] = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr LONGINT64 kControlDataLength = 0x1C;
constexpr int kSignatureAt = 4;
constexpr int kVersionAt = 8;
constexpr int kResetIntervalAt = 12;
constexpr int kWindowSizeAt = 16;
constexpr int kWindowsPerResetAt = 20;

// The reset table of the compressed section: chmlib takes a buffer of its
// block length for every block it unpacks.
constexpr char kResetTable[] =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
    "InstanceData/ResetTable";
constexpr LONGINT64 kResetTableLength = 0x28;
constexpr int kBlockLengthAt = 0x20;
// An LZX block holds at most the largest window.
constexpr quint64 kLargestBlockLength = quint64{1} << 21;
// Version 2 counts the window and the reset interval in units of 32 KiB.
constexpr quint32 kVersion2Unit = 0x8000;
// The window sizes, as powers of two, an LZX decoder can be made for.
constexpr int kSmallestWindowBits = 15;
constexpr int kLargestWindowBits = 21;

// A reset table whose block length no LZX block can have would make chmlib
// take a buffer of that length; false for it. A file without a reset table
// that chmlib can read passes (it then unpacks nothing).
bool blockLengthSound(chmFile* h) {
  chmUnitInfo ui{};
  if (chm_resolve_object(h, kResetTable, &ui) != CHM_RESOLVE_SUCCESS) return true;
  unsigned char data[kResetTableLength];
  if (ui.space != CHM_UNCOMPRESSED || ui.length < static_cast<LONGUINT64>(kResetTableLength) ||
      chm_retrieve_object(h, &ui, data, 0, kResetTableLength) != kResetTableLength) {
    return true;
  }
  const quint64 blockLength = qFromLittleEndian<quint64>(data + kBlockLengthAt);
  return blockLength != 0 && blockLength <= kLargestBlockLength;
}

// chmlib takes the window size and reset interval of the LZX control data
// as they stand: a window no LZX decoder can be made for leaves its decoder
// null, and a reset after every zero blocks divides by zero, either of which
// ends the program at the first compressed object read. False for such a
// file; a file whose control data chmlib does not take at all (it then reads
// no compressed object) passes.
bool compressionSound(chmFile* h) {
  chmUnitInfo ui{};
  if (chm_resolve_object(h, kControlData, &ui) != CHM_RESOLVE_SUCCESS) return true;
  if (ui.space != CHM_UNCOMPRESSED) return false;
  unsigned char data[kControlDataLength];
  if (ui.length < static_cast<LONGUINT64>(kControlDataLength) ||
      chm_retrieve_object(h, &ui, data, 0, kControlDataLength) != kControlDataLength ||
      std::memcmp(data + kSignatureAt, "LZXC", 4) != 0) {
    return true;
  }
  const auto word = [&data](int at) { return qFromLittleEndian<quint32>(data + at); };
  quint32 window = word(kWindowSizeAt);
  quint32 reset = word(kResetIntervalAt);
  if (word(kVersionAt) == 2) {
    window *= kVersion2Unit;
    reset *= kVersion2Unit;
  }
  if (!blockLengthSound(h)) return false;
  const int bits = std::countr_zero(window);
  if (window == 0 || bits < kSmallestWindowBits || bits > kLargestWindowBits) return false;
  const quint32 half = window / 2;
  return reset != 0 && reset % half == 0 && reset / half * word(kWindowsPerResetAt) != 0;
}

struct ChmClose {
  void operator()(chmFile* h) const { chm_close(h); }
};

// Where the directory of a help file lies and how chmlib walks it: the file
// header gives the directory header's offset; that header its own length,
// the chunk length, the root of the index tree and the first listing chunk.
// A listing chunk names the next one; an index chunk lists, after each
// name, the chunk a lookup goes down to.
constexpr qint64 kFileHeaderLength = 0x58;
constexpr qint64 kDirectoryAt = 0x48;
constexpr qint64 kDirectoryHeaderLength = 0x54;
constexpr qint64 kDirectoryHeaderLengthAt = 0x08;
constexpr qint64 kChunkLengthAt = 0x10;
constexpr qint64 kIndexRootAt = 0x1C;
constexpr qint64 kFirstListingAt = 0x20;
constexpr qint64 kFreeSpaceAt = 0x04;
constexpr qint64 kNextListingAt = 0x10;
constexpr qint64 kListingHeaderLength = 0x14;
constexpr qint64 kIndexHeaderLength = 0x08;
constexpr qint32 kNoChunk = -1;

// chmlib follows the chain of listing chunks and goes down the index tree
// as the file says, without noticing a chunk it passed already: a chain or
// tree that comes back round keeps it reading for ever. Checks both walks
// before chmlib is given the file; each chunk is read once at most.
class DirectoryWalks {
 public:
  explicit DirectoryWalks(QFile& file) : m_file(file) {}

  // False when a walk comes back to a chunk it passed, or the chunks are
  // too short for their own header or longer than the file; true also when
  // chmlib refuses the file for its headers or stops at a chunk it cannot
  // read.
  bool end() {
    const QByteArray header = readAt(0, kFileHeaderLength);
    if (header.size() != kFileHeaderLength || !header.startsWith("ITSF")) return true;
    const quint64 directory = word64(header, kDirectoryAt);
    const QByteArray directoryHeader = readAt(directory, kDirectoryHeaderLength);
    if (directoryHeader.size() != kDirectoryHeaderLength || !directoryHeader.startsWith("ITSP"))
      return true;
    m_start = directory + static_cast<quint64>(static_cast<qint64>(
                              word32(directoryHeader, kDirectoryHeaderLengthAt)));
    m_chunkLength = static_cast<quint32>(word32(directoryHeader, kChunkLengthAt));
    // chmlib takes a buffer of the chunk length before it reads a chunk.
    if (m_chunkLength < kListingHeaderLength || m_chunkLength > m_file.size()) return false;
    const qint32 firstListing = word32(directoryHeader, kFirstListingAt);
    qint32 indexRoot = word32(directoryHeader, kIndexRootAt);
    if (indexRoot <= kNoChunk) indexRoot = firstListing;
    return listingChainEnds(firstListing) && indexTreeEnds(indexRoot);
  }

 private:
  static qint32 word32(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<qint32>(bytes.constData() + at);
  }
  static quint64 word64(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<quint64>(bytes.constData() + at);
  }

  QByteArray readAt(quint64 offset, qint64 length) {
    if (offset > static_cast<quint64>(m_file.size()) ||
        length > m_file.size() - static_cast<qint64>(offset) ||
        !m_file.seek(static_cast<qint64>(offset))) {
      return {};
    }
    return m_file.read(length);
  }

  // Chunk `number` whole, empty when chmlib could not read it either.
  QByteArray chunk(qint32 number) {
    if (number < 0) return {};
    const QByteArray bytes =
        readAt(m_start + static_cast<quint64>(number) * m_chunkLength, m_chunkLength);
    return bytes.size() == m_chunkLength ? bytes : QByteArray();
  }

  bool listingChainEnds(qint32 number) {
    QSet<qint32> passed;
    while (number != kNoChunk) {
      const QByteArray listing = chunk(number);
      if (!listing.startsWith("PMGL")) return true;
      if (passed.contains(number)) return false;
      passed.insert(number);
      number = word32(listing, kNextListingAt);
    }
    return true;
  }

  // A lookup may go down to any chunk an index chunk lists, so every index
  // chunk reachable from the root must be reached once only.
  bool indexTreeEnds(qint32 root) {
    QSet<qint32> passed;
    std::vector<qint32> pending{root};
    while (!pending.empty()) {
      const qint32 number = pending.back();
      pending.pop_back();
      const QByteArray index = chunk(number);
      if (!index.startsWith("PMGI")) continue;
      if (passed.contains(number)) return false;
      passed.insert(number);
      appendChildren(index, pending);
    }
    return true;
  }

  // The chunks an index chunk lists: after each name (its length as an
  // encoded number, then its bytes) the chunk's number, encoded.
  static void appendChildren(const QByteArray& index, std::vector<qint32>& children) {
    const quint32 freeSpace = static_cast<quint32>(word32(index, kFreeSpaceAt));
    if (freeSpace > static_cast<quint32>(index.size() - kIndexHeaderLength)) return;
    const qsizetype end = index.size() - freeSpace;
    qsizetype at = kIndexHeaderLength;
    while (at < end) {
      const std::optional<quint64> nameLength = encodedNumber(index, at);
      if (!nameLength || *nameLength > static_cast<quint64>(end - at)) return;
      at += static_cast<qsizetype>(*nameLength);
      const std::optional<quint64> child = encodedNumber(index, at);
      if (!child) return;
      children.push_back(static_cast<qint32>(*child));
    }
  }

  // A number of 7-bit groups, high group first, each but the last with its
  // top bit set; nothing when the chunk ends inside it.
  static std::optional<quint64> encodedNumber(const QByteArray& bytes, qsizetype& at) {
    quint64 value = 0;
    while (at < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[at++]);
      value = (value << 7) + (byte & 0x7F);
      if (byte < 0x80) return value;
    }
    return std::nullopt;
  }

  QFile& m_file;
  quint64 m_start = 0;
  quint32 m_chunkLength = 0;
};

// True when chmlib may be given the help file: it can be read, and the walks
// of its directory end.
bool directorySound(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && DirectoryWalks(file).end();
}

// chmlib's open divides by the control data's window and reset figures
// before anything of ours can look at them, and some headers end the
// program there. The open is tried first in a child process of its own:
// a file whose open or control data ends the child is refused.
bool opensInAChild(const QByteArray& path) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    chmFile* h = chm_open(path.constData());
    const bool sound = h != nullptr && compressionSound(h);
    if (h != nullptr) chm_close(h);
    ::_exit(sound ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes the help file's objects below one folder.
class ObjectWriter {
 public:
  ObjectWriter(const QString& root, qint64 fileSize, WorkerState& state)
      : m_root(root), m_fileSize(std::max<qint64>(fileSize, 1)), m_state(state) {}

  // True when the help file opened and gave at least one object, each
  // written whole.
  bool run(const QString& file) {
    if (!directorySound(file) || !opensInAChild(QFile::encodeName(file))) return false;
    const std::unique_ptr<chmFile, ChmClose> h(chm_open(QFile::encodeName(file).constData()));
    if (!h) return false;
    std::vector<chmUnitInfo> objects;
    if (chm_enumerate(h.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, &ObjectWriter::collect,
                      &objects) == 0) {
      return false;
    }
    // Objects are taken in the order they lie in the compressed stream: in
    // the listing's order, each block of it was unpacked again for almost
    // every object, as only a few unpacked blocks are kept.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const chmUnitInfo& a, const chmUnitInfo& b) {
                       return std::tie(a.space, a.start) < std::tie(b.space, b.start);
                     });
    for (chmUnitInfo& ui : objects) {
      if (!write(h.get(), ui)) return false;
    }
    return !objects.empty();
  }

 private:
  static int collect(chmFile*, chmUnitInfo* ui, void* context) {
    static_cast<std::vector<chmUnitInfo>*>(context)->push_back(*ui);
    return CHM_ENUMERATOR_CONTINUE;
  }

  // The object's path below the root; "" for a name that would lead out of
  // it or names nothing. Where it really lands is checked once its folder
  // exists.
  QString targetOf(const char* objectPath) const {
    QStringList parts;
    for (const QString& part : QString::fromUtf8(objectPath).split(u'/')) {
      if (part.isEmpty() || part == u".") continue;
      if (part == u".." || part.contains(QChar::ReplacementCharacter)) return {};
      parts << part;
    }
    if (parts.isEmpty()) return {};
    return m_root + u'/' + parts.join(u'/');
  }

  // Creates the folder and checks that it really lies inside the root, once
  // per folder: a file created anew in it (never through a link) lies
  // inside the root too.
  bool folderReady(const QString& folder) {
    if (m_folders.contains(folder)) return true;
    const bool ready = QDir::cleanPath(folder) == QDir::cleanPath(m_root)
                           ? QFileInfo(m_root).isDir()
                           : QDir().mkpath(folder) && foundation::pathLiesInside(m_root, folder);
    if (ready) m_folders.insert(folder);
    return ready;
  }

  bool write(chmFile* h, chmUnitInfo& ui) {
    const QString target = targetOf(ui.path);
    if (target.isEmpty() || !folderReady(QFileInfo(target).absolutePath())) return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_buffer.resize(
        static_cast<size_t>(std::min<LONGINT64>(kChunk, std::max<LONGUINT64>(ui.length, 1))));
    for (LONGUINT64 at = 0; at < ui.length;) {
      const LONGINT64 want = std::min<LONGINT64>(kChunk, static_cast<LONGINT64>(ui.length - at));
      const LONGINT64 got = chm_retrieve_object(h, &ui, m_buffer.data(), at, want);
      if (got <= 0 || out.write(reinterpret_cast<const char*>(m_buffer.data()), got) != got) {
        return false;
      }
      at += static_cast<LONGUINT64>(got);
    }
    m_state.percent = static_cast<int>(
        std::min<qint64>(99, static_cast<qint64>(ui.start + ui.length) * 100 / m_fileSize));
    return out.flush();
  }

  QString m_root;
  qint64 m_fileSize;
  WorkerState& m_state;
  std::vector<unsigned char> m_buffer;
  QSet<QString> m_folders;
};

// Moves what lies in `from` into `into`, in name order, stopping at the first
// name `into` holds already; true when everything moved.
bool moveEverything(const clsFilePath& fp, const QString& from, const QString& into) {
  const QFileInfoList entries = QDir(from).entryInfoList(
      QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) {
    const QString target = into + u'/' + entry.fileName();
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) return false;
    if (entry.isDir()) {
      // Across file systems a folder is copied; the work folder goes anyway.
      if (!fp.renamePath(entry.filePath(), target) &&
          !fp.copyPath(entry.filePath(), into + u'/', false)) {
        return false;
      }
    } else if (!fp.renameFile(entry.filePath(), target)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool opChmToHtm(const QString& file, const QString& destination, const WorkerWait& waiting) {
  clsFilePath fp;
  if (!fp.fileExist(file) || file.contains(QChar::ReplacementCharacter)) return false;
  const QString wanted = destination.trimmed();
  const QString base = fp.justPath(wanted.isEmpty() ? fp.getFilePathName(file) : wanted);
  const QString title = foundation::safeNameComponent(fp.getFileTitleName(file));
  QTemporaryDir work(platform::locations::tempFolder() + QStringLiteral("chm-XXXXXX"));
  if (base.isEmpty() || !work.isValid()) return false;
  bool written = false;
  runOnWorker(
      [&](WorkerState& state) {
        written = ObjectWriter(work.path(), QFileInfo(file).size(), state).run(file);
      },
      waiting);
  if (!written) return false;
  const QString output = base + u'/' + title;
  if (QFileInfo(output).isSymLink()) return false;
  if (!fp.pathExist(base) && !fp.createPath(base)) return false;
  if (!fp.pathExist(output) && !fp.createPath(output)) return false;
  return moveEverything(fp, work.path(), output);
}

}  // namespace bulk
