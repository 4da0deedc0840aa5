/*
 * Turns the result of a duplicate search into cache bytes and back. A small writer and reader move
 * little-endian numbers and length-prefixed texts, and the encoding and decoding functions use
 * them in the same field order, so a change to one side needs the same change to the other. The
 * reader checks the bytes left before it moves its position, and a failed check throws a Format
 * error instead of returning part of a cache.
 */
#include "tools/core/dup_records.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <limits>

#include "platform/error.h"
#include "platform/text/encoding.h"

namespace tools {
namespace {

// A record without its two texts: six 32- and 16-bit fields and two lengths.
constexpr qsizetype kRecordFixedBytes = 28;
// True is written with all 16 bits set; the reader takes any value other than 0 as true.
constexpr qint16 kTrue = -1;

[[noreturn]] void notAddingUp(const QString& what) {
  throw platform::Error(QStringLiteral("The cache file does not add up: ") + what, 0,
                        platform::ErrorKind::Format);
}

class Writer {
 public:
  template <typename T>
  void put(T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    m_out.append(bytes, sizeof(T));
  }
  void putText(const QString& text) {
    const QByteArray bytes = platform::text::encodeAnsi(text);
    // The limit counts encoded bytes, not characters: 32767 bytes still fit the signed length,
    // 32768 would turn negative.
    if (bytes.size() > std::numeric_limits<qint16>::max()) {
      throw platform::Error(QStringLiteral("A text is too long for the cache file: ") +
                            text.left(40));
    }
    put<qint16>(static_cast<qint16>(bytes.size()));
    putBytes(bytes);
  }
  void putBytes(const QByteArray& bytes) { m_out.append(bytes); }
  void putRecord(const dupRecord& r) {
    put<qint32>(r.id);
    put<qint32>(r.pid);
    putText(r.bt);
    put<qint32>(r.crc);
    put<qint32>(r.size);
    putText(r.gs);
    put<qint16>(r.zed ? kTrue : 0);
    put<qint16>(r.libIndex);
  }
  // Moves the buffer out, so the writer is spent afterwards.
  QByteArray take() { return std::move(m_out); }

 private:
  QByteArray m_out;
};

class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

  qsizetype left() const { return m_bytes.size() - m_at; }
  template <typename T>
  T get() {
    need(sizeof(T), QStringLiteral("it ends early"));
    const T value = qFromLittleEndian<T>(m_bytes.constData() + m_at);
    m_at += sizeof(T);
    return value;
  }
  QByteArray bytes(qsizetype n) {
    need(n, QStringLiteral("a length runs past its end"));
    const QByteArray out = m_bytes.mid(m_at, n);
    m_at += n;
    return out;
  }
  QString text() {
    const qint16 n = get<qint16>();
    if (n < 0) notAddingUp(QStringLiteral("a negative text length"));
    return platform::text::decodeAnsi(bytes(n));
  }
  dupRecord record(qint16 libraries) {
    need(kRecordFixedBytes, QStringLiteral("a record runs past its end"));
    dupRecord r;
    r.id = get<qint32>();
    r.pid = get<qint32>();
    r.bt = text();
    r.crc = get<qint32>();
    r.size = get<qint32>();
    r.gs = text();
    r.zed = get<qint16>() != 0;
    r.libIndex = get<qint16>();
    // Library numbers start at 1: with 2 libraries 1 and 2 pass, while 0 and 3 are refused.
    if (r.libIndex < 1 || r.libIndex > libraries) {
      notAddingUp(QStringLiteral("a record names library ") + QString::number(r.libIndex));
    }
    return r;
  }

 private:
  void need(qsizetype n, const QString& what) const {
    // Compares with the bytes left instead of adding to the position, so a huge length cannot
    // overflow a sum.
    if (n < 0 || n > left()) notAddingUp(what);
  }

  // Held by reference: the bytes must outlive the reader.
  const QByteArray& m_bytes;
  qsizetype m_at = 0;
};

}  // namespace

QString canonicalLibraryPath(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QByteArray encodeDupCache(const DupCache& cache) {
  Writer w;
  w.put<qint16>(static_cast<qint16>(cache.libraries.size()));
  for (const QString& path : cache.libraries) {
    const QByteArray bytes = platform::text::encodeAnsi(path);
    // A 10-byte path writes 9 and an empty one writes -1; the decoder adds the 1 back.
    w.put<qint32>(static_cast<qint32>(bytes.size()) - 1);
    w.putBytes(bytes);
  }
  w.put<qint32>(static_cast<qint32>(cache.groups.size()));
  for (const dupGroup& g : cache.groups) {
    w.put<qint32>(g.dupCount());
    // A group without duplicates is written as its zero count alone. Its original is dropped, so
    // it reads back as an empty group.
    if (g.dupCount() == 0) continue;
    w.putRecord(g.original);
    for (const dupRecord& d : g.dups) w.putRecord(d);
  }
  return w.take();
}

DupCache decodeDupCache(const QByteArray& bytes) {
  Reader r(bytes);
  DupCache cache;
  const qint16 n = r.get<qint16>();
  if (n < 0) notAddingUp(QStringLiteral("a negative library count"));
  QSet<QString> known;
  for (qint16 i = 0; i < n; ++i) {
    const qint32 u = r.get<qint32>();
    if (u < -1) notAddingUp(QStringLiteral("a negative path length"));
    // Widened before the 1 is added, since the largest 32-bit value plus 1 would overflow.
    const QString path = platform::text::decodeAnsi(r.bytes(qsizetype(u) + 1));
    // Two spellings of one existing file give the same key, while the list keeps the spelling that
    // was read.
    const QString key = canonicalLibraryPath(path);
    if (known.contains(key)) notAddingUp(QStringLiteral("it names a library twice: ") + path);
    known.insert(key);
    cache.libraries.append(path);
  }
  const qint32 g = r.get<qint32>();
  // Every group takes at least its 4-byte count.
  if (g < 0 || qint64(g) * 4 > r.left()) notAddingUp(QStringLiteral("the group count"));
  // The check above ties g to the bytes present, so a damaged count cannot ask for an unbounded
  // allocation.
  cache.groups.reserve(g);
  for (qint32 i = 0; i < g; ++i) {
    const qint32 d = r.get<qint32>();
    if (d < 0) notAddingUp(QStringLiteral("a negative duplicate count"));
    if (d > 0 && (qint64(d) + 1) * kRecordFixedBytes > r.left()) {
      notAddingUp(QStringLiteral("a duplicate count"));
    }
    dupGroup group;
    if (d > 0) {
      group.original = r.record(n);
      group.dups.reserve(d);
      for (qint32 k = 0; k < d; ++k) group.dups.push_back(r.record(n));
    }
    cache.groups.push_back(std::move(group));
  }
  if (r.left() != 0) notAddingUp(QStringLiteral("bytes follow the last group"));
  return cache;
}

}  // namespace tools
