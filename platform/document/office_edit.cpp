#include "platform/document/office_edit.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "platform/document/office_converter.h"
#include "platform/error.h"
#include "platform/locations.h"

namespace platform::document {
namespace {

// How often an edit looks whether LibreOffice still holds its document.
constexpr int kLookMs = 500;
// More of a process's arguments than this is no LibreOffice's.
constexpr qint64 kArgumentBytes = 1 << 16;

// The folder `name` of the user's data folder, made owner-only.
QString privateDataFolder(const QString& name) {
  const QString folder = platform::locations::userDataFolder() + name + QLatin1Char('/');
  if (!QDir().mkpath(folder) ||
      !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    throw Error(QStringLiteral("The folder %1 can not be made.").arg(folder), 0, ErrorKind::Io);
  return folder;
}

// Process descriptors of the LibreOffice starts of this program that may
// still run; one becomes readable when its process has ended, whoever
// reaps it.
std::vector<int>& starts() {
  static std::vector<int> descriptors;
  return descriptors;
}

bool ended(int descriptor) {
  pollfd watched{descriptor, POLLIN, 0};
  return ::poll(&watched, 1, 0) != 0;
}

// Whether a LibreOffice start of this program still runs; the ended ones
// are let go.
bool ownStartRuns() {
  auto& descriptors = starts();
  const auto gone = std::partition(descriptors.begin(), descriptors.end(),
                                   [](int descriptor) { return !ended(descriptor); });
  std::for_each(gone, descriptors.end(), [](int descriptor) { ::close(descriptor); });
  descriptors.erase(gone, descriptors.end());
  return !descriptors.empty();
}

// Whether a process holds `argument` among its arguments: an office an
// earlier run of this program left open on the profile.
bool processWithArgument(const QByteArray& argument) {
  const QDir proc(QStringLiteral("/proc"));
  for (const QString& name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (name.isEmpty() || !name.front().isDigit()) continue;
    QFile cmdline(proc.filePath(name) + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    if (cmdline.read(kArgumentBytes).split('\0').contains(argument)) return true;
  }
  return false;
}

bool officeRuns(const QByteArray& profileArgument) {
  return ownStartRuns() || processWithArgument(profileArgument);
}

}  // namespace

QString OfficeEdit::editsFolder() {
  return privateDataFolder(QStringLiteral("office-edits"));
}

// The profile is kept between runs so that what the user sets in
// LibreOffice's window stays.
QString OfficeEdit::profileArgument() {
  return QStringLiteral("-env:UserInstallation=") +
         QUrl::fromLocalFile(privateDataFolder(QStringLiteral("office-profile")))
             .toString(QUrl::FullyEncoded);
}

QString OfficeEdit::lockFileOf(const QString& path) {
  const QFileInfo file(path);
  return file.absolutePath() + QStringLiteral("/.~lock.") + file.fileName() + QLatin1Char('#');
}

OfficeEdit::OfficeEdit(const QString& path, std::function<void()> ended)
    : m_path(path), m_lockFile(lockFileOf(path)), m_ended(std::move(ended)) {
  const QString program = officeConverter();
  if (program.isEmpty())
    throw Error(QStringLiteral("LibreOffice is not installed."), 0, ErrorKind::NotFound);
  const QString profile = profileArgument();
  m_profileArgument = QFile::encodeName(profile);
  QProcess process;
  process.setProgram(program);
  process.setArguments({profile, QStringLiteral("--norestore"), QStringLiteral("--nologo"), path});
  process.setWorkingDirectory(QFileInfo(path).absolutePath());
  qint64 pid = 0;
  if (!process.startDetached(&pid) || pid <= 0)
    throw Error(QStringLiteral("LibreOffice did not start: ") + process.errorString(), 0,
                ErrorKind::Io);
  // A descriptor that cannot be had means the start has ended already.
  const int descriptor = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (descriptor >= 0) starts().push_back(descriptor);
  m_timer = std::make_unique<QTimer>();
  QObject::connect(m_timer.get(), &QTimer::timeout, [this] { look(); });
  m_timer->start(kLookMs);
}

OfficeEdit::~OfficeEdit() = default;

// The lock file tells while it is there; before it comes, and when it stays
// behind, the office's end tells.
void OfficeEdit::look() {
  if (QFileInfo::exists(m_lockFile)) {
    m_lockSeen = true;
    if (officeRuns(m_profileArgument)) return;
  } else if (!m_lockSeen && officeRuns(m_profileArgument)) {
    return;
  }
  finish();
}

void OfficeEdit::finish() {
  if (!m_running) return;
  m_running = false;
  m_timer->stop();
  if (m_ended) m_ended();
}

}  // namespace platform::document
