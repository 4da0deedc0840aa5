#include "platform/document/private/zip_package.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <vector>

#include "platform/error.h"

namespace platform::document {
namespace {

struct ReadCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteCloser {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

[[noreturn]] void refuse(const QString& name, const QString& reason) {
  throw Error(QStringLiteral("The document %1 can not be read: %2.").arg(name, reason), 0,
              ErrorKind::Format);
}

QString damaged(archive* a) {
  const char* text = archive_error_string(a);
  return QStringLiteral("its package is damaged (%1)")
      .arg(text ? QString::fromUtf8(text) : QStringLiteral("unknown error"));
}

constexpr qint64 kMegabyte = 1024 * 1024;

QString tooLarge(const QString& entry) {
  return QStringLiteral("its entry %1 is larger than %2 MB")
      .arg(entry)
      .arg(kMaxEntrySize / kMegabyte);
}

QString entryName(archive_entry* entry) {
  const char* utf8 = archive_entry_pathname_utf8(entry);
  QString path =
      utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry));
  while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  return path;
}

// The entry's data, read in pieces so that a size the header understates
// is still held to the limit.
QByteArray entryData(archive* a, const QString& name, const QString& entry, qint64& total) {
  QByteArray data;
  char buffer[64 * 1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) refuse(name, damaged(a));
    if (data.size() + n > kMaxEntrySize) refuse(name, tooLarge(entry));
    total += n;
    if (total > kMaxPackageSize)
      refuse(
          name,
          QStringLiteral("its entries add up to more than %1 MB").arg(kMaxPackageSize / kMegabyte));
    data.append(buffer, n);
  }
  return data;
}

la_ssize_t appendTo(archive*, void* target, const void* buffer, size_t length) {
  static_cast<QByteArray*>(target)->append(static_cast<const char*>(buffer),
                                           static_cast<qsizetype>(length));
  return static_cast<la_ssize_t>(length);
}

}  // namespace

std::map<QString, QByteArray> readZip(const QByteArray& bytes, const QString& name) {
  std::unique_ptr<archive, ReadCloser> a(archive_read_new());
  archive_read_support_format_zip_seekable(a.get());
  if (archive_read_open_memory(a.get(), bytes.constData(), static_cast<size_t>(bytes.size())) !=
      ARCHIVE_OK)
    refuse(name, damaged(a.get()));
  std::map<QString, QByteArray> entries;
  int count = 0;
  qint64 total = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) refuse(name, damaged(a.get()));
    if (++count > kMaxEntries)
      refuse(name, QStringLiteral("its package holds more than %1 entries").arg(kMaxEntries));
    if (archive_entry_is_encrypted(entry))
      refuse(name, QStringLiteral("it is protected by a password"));
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const QString entryPath = entryName(entry);
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > kMaxEntrySize)
      refuse(name, tooLarge(entryPath));
    // Readers that took one or the other of two equally named entries
    // would read different documents.
    if (!entries.emplace(entryPath, entryData(a.get(), name, entryPath, total)).second)
      refuse(name, QStringLiteral("its package holds the entry %1 twice").arg(entryPath));
  }
  return entries;
}

QByteArray writeZip(const std::vector<std::pair<QString, QByteArray>>& entries) {
  QByteArray bytes;
  std::unique_ptr<archive, WriteCloser> a(archive_write_new());
  archive_write_set_format_zip(a.get());
  archive_write_zip_set_compression_deflate(a.get());
  // Written in one go: no blocks padded at the end.
  archive_write_set_bytes_in_last_block(a.get(), 1);
  if (archive_write_open(a.get(), &bytes, nullptr, appendTo, nullptr) != ARCHIVE_OK)
    throw Error(QString::fromUtf8(archive_error_string(a.get())), 0, ErrorKind::Io);
  for (const auto& [path, data] : entries) {
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), path.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), data.size());
    if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK ||
        archive_write_data(a.get(), data.constData(), static_cast<size_t>(data.size())) !=
            data.size())
      throw Error(QString::fromUtf8(archive_error_string(a.get())), 0, ErrorKind::Io);
  }
  if (archive_write_close(a.get()) != ARCHIVE_OK)
    throw Error(QString::fromUtf8(archive_error_string(a.get())), 0, ErrorKind::Io);
  return bytes;
}

}  // namespace platform::document
