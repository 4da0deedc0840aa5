#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <limits>

#include "foundation/ansi_text_file.h"
#include "foundation/cls_file_path.h"
#include "foundation/file_path_detail.h"
#include "foundation/page_markup.h"
#include "foundation/spaces.h"
#include "platform/regular_file.h"
#include "platform/text/encoding.h"
#include "platform/text/line_ends.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/random.h"

using foundation::file_path_detail::upToFirstZero;

namespace text = platform::text;
using foundation::readWholeFile;
using foundation::writeFileAtomically;

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// The last index a scan over at most the first `limit` + 1 bytes examines.
qsizetype scanBound(const QByteArray& b, qsizetype limit) {
  return std::min<qsizetype>(b.size() - 1, limit);
}

unsigned char byteAt(const QByteArray& b, qsizetype i) {
  return static_cast<unsigned char>(b[i]);
}

// True when `mark` starts at any position from 0 to the scan bound less 10.
bool markNearStart(const QByteArray& b, qsizetype limit, QByteArrayView mark) {
  const qsizetype last = scanBound(b, limit) - 10;
  for (qsizetype i = 0; i <= last; ++i) {
    if (QByteArrayView(b).sliced(i).startsWith(mark)) return true;
  }
  return false;
}

// A document that resolves no resources: pictures, style sheets and anything
// else a page refers to stay unloaded, so reading a page never touches the
// network or other files.
class OfflineTextDocument : public QTextDocument {
 protected:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

// The text of an HTML file: a byte-order mark or the page's declared charset
// names the encoding; a page that declares none (or UTF-8) is read as ANSI.
QString decodeHtml(const QByteArray& bytes) {
  if (text::byteOrderMark(bytes) != text::ByteOrderMark::None) return text::decodeText(bytes);
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  if (!decoder.isValid() || qstrcmp(decoder.name(), "UTF-8") == 0) return text::decodeAnsi(bytes);
  return decoder.decode(bytes);
}

// The ANSI bytes of a text file read with UTF-16 and UTF-8 detection, empty
// when missing or empty; `fromUnicode` when they were converted from UTF-16.
struct ConvertedText {
  QByteArray bytes;
  bool fromUnicode = false;
};

ConvertedText convertedText(const clsFilePath& fp, const QString& fname) {
  ConvertedText converted;
  QByteArray& b = converted.bytes;
  int n = fp.loadBinFile(fname, b);
  if (n == 0) return {};
  if (fp.binIsUnicode(b)) {
    n = fp.unicode2ANSI(b);
    converted.fromUnicode = true;
  } else if (fp.binIsUTF8(b)) {
    n = fp.UTF82ANSI(b);
  }
  if (n <= 0) return {};
  return converted;
}

}  // namespace

// The length is answered in 32 bits: a longer file is refused before a byte
// of it is read.
int clsFilePath::loadBinFile(const QString& fname, QByteArray& b) const {
  const auto call = m_failure.call();
  QString why;
  const auto bytes = readWholeFile(fname, std::numeric_limits<int>::max(), &why);
  if (!bytes) {
    // A pipe, device or folder is refused unopened, which no system error
    // tells: the reason comes from the reader.
    m_failure.note(u"loadBinFile", fname + QStringLiteral(": ") + why);
    return 0;
  }
  if (bytes->isEmpty()) {
    errno = 0;
    noteDiskFailure(u"loadBinFile", fname);
    return 0;
  }
  b = *bytes;
  return static_cast<int>(b.size());
}

int clsFilePath::saveBinFile(const QString& fname, const QByteArray& nr) const {
  return onDisk(u"saveBinFile", fname, [&] {
    if (nr.isEmpty()) return 0;
    return writeFileAtomically(fname, nr) ? 1 : 0;
  });
}

int clsFilePath::loadBinFileSegment(const QString& fname, QByteArray& b, int& spos, int l) const {
  return onDisk(u"loadBinFileSegment", fname, [&] {
    if (spos <= 0) spos = 1;
    QFile file;
    if (!platform::openRegularFile(file, fname)) return 0;
    const qint64 length = file.size();
    // A start at the last byte reads nothing: the media head protection relies
    // on the same rule when it restores what it scrambled.
    if (spos >= length) return 0;
    const qint64 n = std::min<qint64>(l, length - spos + 1);
    if (n <= 0 || !file.seek(spos - 1)) return 0;
    const QByteArray bytes = file.read(n);
    if (bytes.size() != n) return 0;
    b = bytes;
    return static_cast<int>(n);
  });
}

int clsFilePath::saveBinFileSegment(const QString& fname, const QByteArray& nr, int& spos) const {
  return onDisk(u"saveBinFileSegment", fname, [&] {
    if (spos <= 0) spos = 1;
    QFile file(fname);
    if (!file.open(QIODevice::ReadWrite)) return 0;
    if (!file.seek(spos - 1)) return 0;
    if (file.write(nr) != nr.size() || !file.flush()) return 0;
    return 1;
  });
}

int clsFilePath::loadBinFileLong(const QString& fname, std::vector<int>& b) const {
  const auto bytes = readWholeFile(fname);
  if (!bytes) return 0;
  const qsizetype count = bytes->size() / 4;
  b.assign(count + 1, 0);
  for (qsizetype i = 0; i < bytes->size(); ++i) {
    const auto value = static_cast<unsigned>(byteAt(*bytes, i)) << (8 * (i % 4));
    b[i / 4] = static_cast<int>(static_cast<unsigned>(b[i / 4]) | value);
  }
  return static_cast<int>(count);
}

void clsFilePath::rndBinData(QByteArray& b, int nn) const {
  const qsizetype upper = uboundB(b);
  const qsizetype count = nn == 0 ? upper : std::min<qsizetype>(nn, upper);
  for (qsizetype i = 1; i <= count; ++i) {
    b[i] = static_cast<char>(platform::vb::roundHalfEven(platform::ui::Random::next() * 255));
  }
}

QString clsFilePath::loadTxtFile(const QString& fname) const {
  const auto bytes = readWholeFile(fname);
  return bytes ? text::decodeAnsi(*bytes) : QString();
}

QString clsFilePath::loadTxtFileWithConv(const QString& fname) const {
  const QByteArray b = loadTxtBytesWithConv(fname);
  return b.isEmpty() ? QString() : text::decodeAnsi(b);
}

QByteArray clsFilePath::loadTxtBytesWithConv(const QString& fname) const {
  return convertedText(*this, fname).bytes;
}

QByteArray clsFilePath::loadTxtUtf8WithConv(const QString& fname) const {
  const ConvertedText converted = convertedText(*this, fname);
  // Text converted from UTF-16 is UTF-8 already and needs no second check.
  return converted.fromUnicode ? text::utf8WithoutLeadingMarks(converted.bytes)
                               : text::ansiToUtf8(converted.bytes);
}

int clsFilePath::loadTxtListFile(const QString& fname, QStringList& s) const {
  const auto bytes = readWholeFile(fname);
  if (!bytes) return 0;
  QStringList kept;
  for (const QString& line : foundation::ansiLines(*bytes)) {
    const QString trimmed = foundation::trimSpaces(line);
    if (!trimmed.isEmpty()) kept << trimmed;
  }
  if (kept.isEmpty()) return 0;
  s.resize(kept.size() + 1);
  std::copy(kept.begin(), kept.end(), s.begin() + 1);
  return static_cast<int>(kept.size());
}

int clsFilePath::saveTxtListFile(const QString& fname, const QStringList& s, int ns) const {
  return onDisk(u"saveTxtListFile", fname, [&] {
    if (ns > 0 && ns >= s.size()) return 0;
    QByteArray bytes;
    for (int i = 1; i <= ns; ++i) bytes += text::encodeAnsi(s[i]) + kCrLf;
    return writeFileAtomically(fname, bytes) ? 1 : 0;
  });
}

int clsFilePath::saveTxtFile(const QString& fname, const QString& s) const {
  return onDisk(u"saveTxtFile", fname,
                [&] { return writeFileAtomically(fname, text::encodeAnsi(s) + kCrLf) ? 1 : 0; });
}

QString clsFilePath::loadHtmToTxt(const QString& fname) const {
  const auto bytes = readWholeFile(fname);
  if (!bytes) return {};
  // The document reads the page's markup rebuilt from the few elements that
  // shape its text, never the page's own.
  OfflineTextDocument document;
  document.setHtml(foundation::textMarkupOfPage(decodeHtml(*bytes)));
  // Pictures and other embedded objects leave a placeholder character.
  QString plain = document.toPlainText().remove(QChar::ObjectReplacementCharacter);
  return text::lfToCrlf(plain);
}

QString clsFilePath::getAllNRInPath(const QString& path, const QString& gs) const {
  QStringList names;
  const int count = getAllFnameInPath(path, gs, names);
  QString joined;
  for (int i = 1; i <= count; ++i) {
    joined += QStringLiteral("《%1》").arg(i) + getFileTitleName(names[i]) +
              QStringLiteral("\r\n\r\n") + loadTxtFile(names[i]) + QStringLiteral("\r\n\r\n");
  }
  return joined;
}

bool clsFilePath::binIsUnicode(const QByteArray& b) const {
  return b.size() > 10 && b.startsWith("\xFF\xFE");
}

bool clsFilePath::binIsUTF8_3(const QByteArray& b) const {
  return markNearStart(b, 500, "\xEF\xBB\xBF");
}

bool clsFilePath::binIsUTF8(const QByteArray& b) const {
  if (b.isEmpty()) return false;
  const qsizetype n = scanBound(b, 1000);
  qsizetype i = 0;
  while (i <= n && byteAt(b, i) < 0x80) ++i;
  // The scan ends one byte short of the examined part, so a last lead byte is
  // never looked at.
  const qsizetype m = n - 1;
  int examined = 0;
  int threeByteLeads = 0;
  while (i <= m) {
    ++examined;
    const unsigned char byte = byteAt(b, i);
    if (byte >= 0xE0 && byte <= 0xEF) {
      ++threeByteLeads;
      i += 3;
    } else if (byte >= 0x80) {
      break;
    } else {
      ++i;
    }
  }
  return i >= m ||
         (examined > 0 && static_cast<float>(threeByteLeads) / static_cast<float>(examined) > 0.9f);
}

int clsFilePath::unicode2ANSI(QByteArray& b) const {
  const qsizetype units = b.size() / 2;
  if (units <= 1) {
    b.clear();
    return 0;
  }
  // Only the first unit is a mark; decodeUtf16Le takes one leading mark off,
  // so one is put back in front and a second mark stays text.
  b = text::encodeAnsi(
      text::decodeUtf16Le(QByteArrayLiteral("\xFF\xFE") + b.sliced(2, (units - 1) * 2)));
  return static_cast<int>(b.size());
}

int clsFilePath::UTF82ANSI(QByteArray& b) const {
  // With UTF-8 as the ANSI code page, valid UTF-8 converts to itself. Bytes
  // that the heuristic took for UTF-8 but are not (GB18030 text) are kept as
  // they are, so the ANSI reader still reads them right.
  b = upToFirstZero(b);
  return static_cast<int>(b.size());
}

QByteArray clsFilePath::DecodeToBytes(const QByteArray& sData) const {
  return text::encodeUtf16Le(QString::fromUtf8(upToFirstZero(sData)));
}

QByteArray clsFilePath::EncodeToBytes(const QString& sData) const {
  return sData.toUtf8();
}

int clsFilePath::ddStrlen(const QString& tstr) const {
  return text::ansiWidth(tstr);
}

QString clsFilePath::ddStrLeft(const QString& str5, int len5) const {
  return text::ansiLeft(str5, len5);
}

QString clsFilePath::ddStrRight(const QString& str5, int len5) const {
  return text::ansiRight(str5, len5);
}
