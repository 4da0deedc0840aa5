// The program's temporary files and opening files with the desktop's
// programs.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "foundation/cls_file_path.h"
#include "foundation/file_path_detail.h"
#include "foundation/safe_file_names.h"
#include "platform/locations.h"
#include "platform/shell/desktop_opener.h"

namespace {

// The numbered names run from tmp4301 to tmp4330, because tmpFileName adds a counter of 1 to
// kTmpNames to this base.
constexpr int kFirstTmpNumber = 4300;
constexpr int kTmpNames = 30;

// The shell's result codes, kept because callers test "greater than 32".
constexpr double kShellOpened = 33;
constexpr double kShellFileNotFound = 2;
constexpr double kShellNoAssociation = 31;
constexpr double kShellError = 0;

// Whatever does not resolve to the "file" scheme counts as a URL here, so mail and web targets
// alike skip the checks on disk.
bool isUrlLike(const QString& target) {
  return platform::shell::desktopUrlFor(target).scheme() != QLatin1String("file");
}

}  // namespace

// Only makes a name and creates nothing. A book title gives a name that stays the same for the
// same title and format, while an empty title takes the next numbered one. An empty result means
// failure, and callers have to test for it.
QString clsFilePath::tmpFileName(const QString& gs, const QString& btname) {
  const auto call = m_failure.call();
  try {
    const QString folder = platform::locations::tempFolder();
    // Titles and formats come from books: one name component each, never a
    // path.
    QString name;
    if (!btname.isEmpty()) {
      const QString ext = gs.isEmpty() ? QString() : foundation::safeNameComponent(gs);
      name = foundation::safeNameComponent(btname) + QLatin1Char('.') + ext;
    } else {
      // After 30 the counter returns to 1, so the thirty-first unnamed file gets the first one's
      // name again if the format is the same. A temporary file must therefore not be relied on for
      // long.
      tmpNameNo = tmpNameNo >= kTmpNames ? 1 : tmpNameNo + 1;
      const QString ext = gs.trimmed();
      name = QStringLiteral("tmp%1.").arg(kFirstTmpNumber + tmpNameNo, 4, 10,
                                          QChar(QLatin1Char('0'))) +
             (ext.isEmpty() ? QStringLiteral("dat") : foundation::safeNameComponent(ext));
    }
    // The two parts are joined as they are, so the folder text has to end with its separator.
    const QString path = folder + name;
    return foundation::pathLiesInside(folder, path) ? path : QString();
  } catch (const std::exception&) {
    // No temporary folder: the name cannot be made.
    m_failure.trap(u"tmpFileName");
    return QString();
  }
}

void clsFilePath::clearTmpPath() const {
  const auto call = m_failure.call();
  try {
    QStringList names;
    const int count = AllFiles(platform::locations::tempFolder(), names, true);
    // The names are read from index 1 to count inclusive; entry 0 is never used as a file.
    for (int i = 1; i <= count; ++i) delFile(names[i], true);
  } catch (const std::exception&) {
    m_failure.trap(u"clearTmpPath");
  }
}

bool clsFilePath::isURL(const QString& path) const {
  return path.contains(QLatin1String("http:"), Qt::CaseInsensitive);
}

QString clsFilePath::getSystemTmpPath() const {
  return justPath(QDir::tempPath());
}

// The file is really created, which reserves its unique name. With a format given, the result is a
// longer name beside it: "abXYZ.tmp" becomes "abXYZ.tmp.txt", which this method does not create.
QString clsFilePath::GetTempFile(const QString& gs, const QString& Prefix) const {
  QTemporaryFile file(foundation::file_path_detail::joinPath(
      getSystemTmpPath(), Prefix + QStringLiteral("XXXXXX.tmp")));
  // Without this the file would be deleted when the local object goes out of scope at return.
  file.setAutoRemove(false);
  const auto call = m_failure.call();
  if (!file.open()) {
    m_failure.note(u"GetTempFile", file.errorString());
    return QString();
  }
  const QString name = file.fileName();
  return gs.isEmpty() ? name : name + QLatin1Char('.') + gs;
}

double clsFilePath::shellShowText(const QString& ss) {
  const auto call = m_failure.call();
  const QString fname = tmpFileName(QStringLiteral("txt"));
  if (fname.isEmpty() || !saveTxtFile(fname, ss)) return kShellError;
  platform::locations::makeOwnerOnly(fname);
  return shellShowFile(fname);
}

double clsFilePath::shellShowFile(const QString& fname, const QString& wpath, qint32 hwnd) const {
  (void)hwnd;  // The desktop places the program's window itself.
  const auto call = m_failure.call();
  try {
    if (fname.trimmed().isEmpty()) return kShellFileNotFound;
    if (isUrlLike(fname)) {
      return platform::shell::openWithDesktop(fname) ? kShellOpened : kShellNoAssociation;
    }
    // The file is opened in its working folder, which is its own folder
    // unless the caller names another.
    const QString folder = wpath.isEmpty() ? QFileInfo(fname).absolutePath() : wpath;
    // A relative name is resolved against the caller's folder: "a/b.txt" with "/books" gives
    // "/books/a/b.txt". An absolute name keeps its own path even then.
    const QString target =
        QDir(folder).absoluteFilePath(wpath.isEmpty() ? QFileInfo(fname).fileName() : fname);
    if (!QFileInfo::exists(target)) return kShellFileNotFound;
    return platform::shell::openWithDesktop(target) ? kShellOpened : kShellNoAssociation;
  } catch (const std::exception&) {
    m_failure.trap(u"shellShowFile");
    return kShellError;
  }
}
