// Sorting lists of file names and finding free numbered names.

#include <sys/stat.h>

#include <QCollator>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <vector>

#include "foundation/cls_file_path.h"
#include "foundation/file_path_detail.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"
#include "platform/window_services/pump.h"

using namespace foundation::file_path_detail;

namespace {

// Raised when a list holds fewer names than the caller said.
struct ListTooShort {};

// The name at index `i` of a list used from index 1.
const QString& nameAt(const QStringList& list, int i) {
  if (i < 1 || i >= list.size()) throw ListTooShort{};
  return list.at(i);
}

// The exchange sort every sort uses: ascending, the item at i swapped with
// each later item whose key is strictly less, so equal keys may change their
// order. Pending window messages run after each pass.
template <typename KeyAt, typename Swap, typename Less>
void exchangeSort(int n, KeyAt keyAt, Swap swap, Less less) {
  for (int i = 1; i <= n; ++i) {
    auto current = keyAt(i);
    for (int j = i + 1; j <= n; ++j) {
      auto key = keyAt(j);
      if (less(key, current)) {
        swap(i, j);
        current = std::move(key);
      }
    }
    platform::ui::pumpMessages();
  }
}

// Sorts names 1..n by a key made from each name; a list that is too short or
// a key that cannot be made ends the sort where it is.
template <typename KeyOf, typename Less>
void sortNames(QStringList& fs, int n, KeyOf keyOf, Less less) {
  try {
    exchangeSort(
        n, [&](int i) { return keyOf(nameAt(fs, i)); }, [&](int i, int j) { fs.swapItemsAt(i, j); },
        less);
  } catch (const ListTooShort&) {
  } catch (const platform::Error&) {
  }
}

// What the date sorts know of one file.
struct fileInfo {
  QString name;
  qint32 size = 0;
  QDateTime created;
  QDateTime accessed;
  QDateTime written;
  qint32 attributes = 0;
  qint32 sizeHigh = 0;
  qint32 sizeLow = 0;
  qint32 links = 0;
  qint32 indexHigh = 0;
  qint32 indexLow = 0;
};

// A file time as local standard time: the UTC time plus the zone's standard
// offset (daylight saving is not applied), whole seconds, held zone-less so
// that comparisons see the clock values themselves.
QDateTime toLocalStandardTime(const QDateTime& time) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const int offset = QTimeZone::systemTimeZone().standardTimeOffset(now);
  const QDateTime utc = QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::UTC);
  return utc.addSecs(offset);
}

// The time of a file whose information cannot be read: the zero file time.
QDateTime zeroFileTime() {
  return toLocalStandardTime(QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC));
}

// Reads one file's information; a file that cannot be opened reads as zero,
// so it sorts before every other file.
bool getFileInfo(const clsFilePath& paths, const QString& name, fileInfo& record) {
  record = fileInfo{};
  record.name = name;
  record.created = record.accessed = record.written = zeroFileTime();
  QFile file(name);
  struct stat st;
  if (!paths.fileExist(name) || !file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &st)) {
    return true;
  }
  const QFileInfo info(name);
  // Where the file system keeps no birth time, the last change of the
  // file's state is the nearest to it.
  const QDateTime born = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
  record.created = toLocalStandardTime(born);
  record.accessed = toLocalStandardTime(info.lastRead());
  record.written = toLocalStandardTime(info.lastModified());
  const auto size = static_cast<quint64>(st.st_size);
  record.sizeLow = static_cast<qint32>(size & 0xffffffffu);
  record.sizeHigh = static_cast<qint32>(size >> 32);
  record.size = record.sizeLow;
  record.attributes = paths.getFileAttr(name);
  record.links = static_cast<qint32>(st.st_nlink);
  const auto index = static_cast<quint64>(st.st_ino);
  record.indexLow = static_cast<qint32>(index & 0xffffffffu);
  record.indexHigh = static_cast<qint32>(index >> 32);
  return true;
}

// Records 1..n for the names 1..n; 0 when the list holds fewer names.
int loadFileInfos(const clsFilePath& paths, const QStringList& names, int n,
                  std::vector<fileInfo>& infos) {
  infos.assign(static_cast<size_t>(n) + 1, fileInfo{});
  for (int i = 1; i <= n; ++i) {
    if (i >= names.size()) return 0;
    getFileInfo(paths, names.at(i), infos[i]);
  }
  return n;
}

int saveFileInfoNames(QStringList& names, int n, const std::vector<fileInfo>& infos) {
  for (int i = 1; i <= n; ++i) names[i] = infos[i].name;
  return n;
}

bool sortByTime(const clsFilePath& paths, QStringList& names, int n, QDateTime fileInfo::*time) {
  if (n <= 0) return true;
  std::vector<fileInfo> infos;
  if (loadFileInfos(paths, names, n, infos) != n) return false;
  exchangeSort(
      n, [&](int i) { return infos[i].*time; },
      [&](int i, int j) { std::swap(infos[i], infos[j]); },
      [](const QDateTime& a, const QDateTime& b) { return a < b; });
  saveFileInfoNames(names, n, infos);
  return true;
}

// The counters of the numbered names are 16-bit: past this, no name is found.
constexpr int kLastNumber = 32767;

QString numbered(int k, int digits) {
  return QString::number(k).rightJustified(digits, QLatin1Char('0'));
}

// The extension part of a new name; a name without an extension gets no
// trailing dot, which the file system would keep as part of the name.
QString withExtension(const QString& base, const QString& ext) {
  return ext.isEmpty() ? base : base + QLatin1Char('.') + ext;
}

}  // namespace

void clsFilePath::sortfnamesByStr(QStringList& fs, int n) const {
  if (n < 1 || fs.size() < 2) return;
  // Every title is padded to the width of the first title plus six, so a
  // shorter title compares as if followed by blanks.
  const qsizetype width = getFileTitleName(fs.at(1)).size() + 6;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  sortNames(
      fs, n, [&](const QString& name) { return getFileTitleName(name).leftJustified(width); },
      [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

void clsFilePath::sortfnamesByChnStr(QStringList& fs, int n) const {
  sortNames(
      fs, n, [&](const QString& name) { return getFileTitleName(name); },
      [](const QString& a, const QString& b) { return a < b; });
}

void clsFilePath::sortfnamesByNum(QStringList& fs, int n) const {
  sortNames(
      fs, n, [&](const QString& name) { return titleNumber(getFileTitleName(name)); },
      [](qint32 a, qint32 b) { return a < b; });
}

void clsFilePath::sortfnames3(QStringList& fs, int n, const QString& sp) const {
  const auto key = [&](const QString& name) {
    QString title = getFileTitleName(name);
    if (!sp.isEmpty()) title.replace(sp, QStringLiteral("0"));
    return platform::vb::CLng(title);
  };
  sortNames(fs, n, key, [](qint32 a, qint32 b) { return a < b; });
}

bool clsFilePath::sortfnamesByCreateDate(QStringList& fname, int n) const {
  return sortByTime(*this, fname, n, &fileInfo::created);
}

bool clsFilePath::sortfnamesByWriteDate(QStringList& fname, int n) const {
  return sortByTime(*this, fname, n, &fileInfo::written);
}

QString clsFilePath::getNewFileNameByNum(const QString& fname, int nCount) const {
  if (!fileExist(fname)) return fname;
  if (nCount < 0) return QString();
  const QString folder = getFilePathName(fname);
  QString title = getFileTitleName(fname, true);
  if (title.isEmpty()) title = getFileTitleName(fname) + QLatin1Char('_');
  const QString ext = getFileExtName(fname);
  for (int k = 1; k <= kLastNumber; ++k) {
    const QString candidate = withExtension(folder + title + numbered(k, nCount), ext);
    if (!existsOrIsLink(candidate)) return candidate;
  }
  return QString();
}

QString clsFilePath::backupFile(const QString& fname) const {
  if (!fileExist(fname)) return QString();
  const QString folder = getFilePathName(fname);
  QString title = getFileTitleName(fname, true);
  if (title.isEmpty()) title = getFileTitleName(fname);
  for (int k = 1; k <= kLastNumber; ++k) {
    const QString candidate = folder + title + numbered(k, 2) + QStringLiteral(".bak");
    if (existsOrIsLink(candidate)) continue;
    return copyFile(fname, candidate) ? candidate : QString();
  }
  return QString();
}
