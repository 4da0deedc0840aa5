#include "bulk/file_split.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <memory>

#include "foundation/ansi_text_file.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "store/open_libraries.h"

namespace bulk {

namespace {

// Bytes looked at from the file's start to tell UTF-16 text.
constexpr qint64 kMarkScan = 1024;
// Bytes read at once when looking back for a line break and when copying.
constexpr qint64 kScanChunk = 64 * 1024;
constexpr qint64 kCopyChunk = 1024 * 1024;
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

bool isBreak(char c) {
  return c == '\r' || c == '\n';
}

// The bytes a file is cut from, read where they are asked for.
class PieceSource {
 public:
  explicit PieceSource(QIODevice& in) : m_in(in), m_size(in.size()) {}

  qint64 size() const { return m_size; }

  // Where the piece starting at `start` ends (exclusive) and the next one
  // starts; both are the size for the last piece. A window of `window` bytes
  // is searched from its end for CR or LF; none, or one at the window's
  // start only, makes the rest the last piece. A CR LF pair is one break.
  std::pair<qint64, qint64> cutAfter(qint64 start, qint64 window) {
    const qint64 whole = m_size;
    if (whole - start < window) return {whole, whole};
    const qint64 k = lastBreak(start, start + window);
    if (k <= start) return {whole, whole};
    if (byteAt(k) == '\n' && byteAt(k - 1) == '\r') {
      if (k - 1 == start) return {whole, whole};
      return {k - 1, k + 1};
    }
    if (byteAt(k) == '\r' && k + 1 < whole && byteAt(k + 1) == '\n') return {k, k + 2};
    return {k, k + 1};
  }

  // Copies bytes `from` to `to` (exclusive) into `out`, letting messages run
  // between chunks; false when reading or writing fails.
  bool copy(qint64 from, qint64 to, QIODevice& out, const std::function<void()>& pump) {
    if (!m_in.seek(from)) return false;
    QByteArray chunk;
    for (qint64 at = from; at < to;) {
      chunk.resize(std::min(kCopyChunk, to - at));
      const qint64 got = m_in.read(chunk.data(), chunk.size());
      if (got <= 0 || out.write(chunk.constData(), got) != got) return false;
      at += got;
      pump();
    }
    return true;
  }

  char byteAt(qint64 pos) {
    char c = 0;
    if (!m_in.seek(pos) || !m_in.getChar(&c))
      throw platform::Error(QStringLiteral("file read failed"), 0, platform::ErrorKind::Io);
    return c;
  }

 private:
  // The last CR or LF in [from, to); -1 when none.
  qint64 lastBreak(qint64 from, qint64 to) {
    QByteArray chunk;
    for (qint64 end = to; end > from;) {
      const qint64 begin = std::max(from, end - kScanChunk);
      chunk.resize(end - begin);
      if (!m_in.seek(begin) || m_in.read(chunk.data(), chunk.size()) != chunk.size()) {
        throw platform::Error(QStringLiteral("file read failed"), 0, platform::ErrorKind::Io);
      }
      for (qint64 i = chunk.size() - 1; i >= 0; --i) {
        if (isBreak(chunk[i])) return begin + i;
      }
      end = begin;
    }
    return -1;
  }

  QIODevice& m_in;
  qint64 m_size;
};

// The file opened for cutting: UTF-16 text converted to ANSI (UTF-8) in
// memory, anything else read from the disk as it is. UTF-8 is the ANSI code
// page, so UTF-8 text needs no conversion; bytes after a NUL are kept.
std::unique_ptr<QIODevice> openForCutting(const clsFilePath& fp, const QString& file) {
  auto in = std::make_unique<QFile>(file);
  if (!in->open(QIODevice::ReadOnly)) return nullptr;
  if (!fp.binIsUnicode(in->peek(kMarkScan))) return in;
  QByteArray bytes;
  if (fp.loadBinFile(file, bytes) == 0) return nullptr;
  const int n = fp.unicode2ANSI(bytes);
  if (n <= 0) return nullptr;
  auto converted = std::make_unique<QBuffer>();
  converted->setData(bytes);
  converted->open(QIODevice::ReadOnly);
  return converted;
}

}  // namespace

qint64 FileSplitter::sizeInK(qint64 bytes) {
  return static_cast<qint64>(platform::vb::roundHalfEven(static_cast<double>(bytes) / 1024.0));
}

qint64 FileSplitter::pieceBytes(const QString& text) {
  qint64 k = platform::vb::CLng(text.trimmed());
  if (k < 50) k = 500;
  return k * 1024;
}

qint64 FileSplitter::threshold(const QString& text) {
  return std::max<qint64>(platform::vb::CLng(text.trimmed()), 50);
}

// Every text reaches the receiver at once; the window paints it when
// messages run, at the command run's turns.
void FileSplitter::showStatus(const QString& text) {
  if (m_status) m_status(text);
  pump();
}

void FileSplitter::execute(const QString& pathText, const QString& thresholdText,
                           const Options& options) {
  m_run.run([&] { run(pathText, thresholdText, options); });
}

void FileSplitter::run(const QString& pathText, const QString& thresholdText,
                       const Options& options) {
  m_written.clear();
  m_madeFolders.clear();

  const QString path = pathText.trimmed();
  if (path.isEmpty()) return showStatus(QStringLiteral("select path first!"));
  if (m_fp.fileExist(path)) {
    splitOne(path, options);
    return showStatus(QStringLiteral("Dissection finished!"));
  }
  const QString folder = m_fp.justPath(path);
  if (!m_fp.pathExist(folder)) return showStatus(QStringLiteral("selected path not exist!"));
  qint64 thresholdK = 0;
  try {
    thresholdK = threshold(thresholdText);
  } catch (const std::exception&) {
    // A threshold that is no number ends the run without a word.
    return;
  }
  walkFolder(folder, thresholdK, options);
  showStatus(QStringLiteral("Dissection finished!"));
}

void FileSplitter::walkFolder(const QString& folder, qint64 thresholdK, const Options& options) {
  QStringList names;
  const int n = m_fp.getAllFnameInPath(folder, QStringLiteral("txt"), names);
  for (int i = 1; i <= n && !stopRequested(); ++i) {
    const QString& file = names[i];
    showStatus(QStringLiteral("Processing ... ") + file);
    if (m_written.contains(file)) continue;
    const qint64 size = QFileInfo(file).size();
    if (sizeInK(size) > thresholdK) splitOne(file, options);
  }
  if (!options.lowerLevels) return;
  QStringList subs;
  const int m = m_fp.getAllPathInPath(folder, subs, true);
  for (int i = 1; i <= m && !stopRequested(); ++i) {
    if (m_madeFolders.contains(subs[i])) continue;
    walkFolder(subs[i], thresholdK, options);
    pump();
  }
}

bool FileSplitter::splitFile(const QString& file, const Options& options) {
  m_written.clear();
  m_madeFolders.clear();
  return splitOne(file, options);
}

bool FileSplitter::splitOne(const QString& file, const Options& options) {
  showStatus(QStringLiteral("dessecting ") + QStringLiteral(" ...... ") + file);
  // A name that is not valid UTF-8 came back with replacement characters:
  // it names no file, or another one.
  if (file.contains(QChar::ReplacementCharacter)) return false;
  if (options.deleteOriginal && store::isLibraryOpen(file)) {
    showStatus(QStringLiteral("Library <") + file + QStringLiteral("> is open, can't be changed."));
    return false;
  }
  try {
    const qint64 window = pieceBytes(options.pieceSize);
    const QString title = m_fp.getFileTitleName(file);
    const QString ext = m_fp.getFileExtName(file);
    QString folder = m_fp.getFilePathName(file);
    if (options.createSubPath) {
      folder += title;
      const QFileInfo info(folder);
      if (info.isSymLink()) return false;
      if (!info.isDir()) {
        if (!m_fp.createPath(folder)) return false;
        m_madeFolders.insert(folder);
      }
      folder += u'/';
    }
    const std::unique_ptr<QIODevice> in = openForCutting(m_fp, file);
    if (!in) return false;
    PieceSource source(*in);
    if (source.size() == 0) return false;
    int number = 0;
    for (qint64 start = 0; start < source.size();) {
      const auto [cutEnd, next] = source.cutAfter(start, window);
      const qint64 end = cutEnd;  // a lambda below takes it
      const QString piece = folder + title + u'_' +
                            QString::number(++number).rightJustified(3, u'0') +
                            (ext.isEmpty() ? QString() : u'.' + ext);
      showStatus(QStringLiteral("dissecting ") + QStringLiteral(" ...... ") + piece);
      if (store::isLibraryOpen(piece)) return false;
      // A cut's line break becomes CR LF; the last piece gets one unless it
      // ends with a line break already.
      const bool addBreak = end < source.size() || !isBreak(source.byteAt(end - 1));
      const bool written = foundation::writeFileInPieces(piece, [&](QIODevice& out) {
        return source.copy(start, end, out, [this] { pump(); }) &&
               (!addBreak || out.write(kCrLf) == kCrLf.size());
      });
      if (!written) return false;
      m_written.insert(piece);
      pump();
      start = next;
    }
    if (options.deleteOriginal) m_fp.delFile(file, true);
    return true;
  } catch (const std::exception&) {
    // The file stays; what it gave so far stays too.
    return false;
  }
}

}  // namespace bulk
