#include "bulk/help_files.h"

#include <chm_lib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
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
// Version 2 counts the window and the reset interval in units of 32 KiB.
constexpr quint32 kVersion2Unit = 0x8000;
// The window sizes, as powers of two, an LZX decoder can be made for.
constexpr int kSmallestWindowBits = 15;
constexpr int kLargestWindowBits = 21;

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
  const int bits = std::countr_zero(window);
  if (window == 0 || bits < kSmallestWindowBits || bits > kLargestWindowBits) return false;
  const quint32 half = window / 2;
  return reset != 0 && reset % half == 0 && reset / half * word(kWindowsPerResetAt) != 0;
}

struct ChmClose {
  void operator()(chmFile* h) const { chm_close(h); }
};

// Writes the help file's objects below one folder.
class ObjectWriter {
 public:
  ObjectWriter(const QString& root, qint64 fileSize, WorkerState& state)
      : m_root(root), m_fileSize(std::max<qint64>(fileSize, 1)), m_state(state) {}

  // True when the help file opened and gave at least one object, each
  // written whole.
  bool run(const QString& file) {
    const std::unique_ptr<chmFile, ChmClose> h(chm_open(QFile::encodeName(file).constData()));
    if (!h || !compressionSound(h.get())) return false;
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
