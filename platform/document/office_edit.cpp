#include "platform/document/office_edit.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include "platform/document/office_converter.h"
#include "platform/error.h"
#include "platform/locations.h"

namespace platform::document {
namespace {

// LibreOffice's profile for editing, kept between runs so that what the
// user sets in LibreOffice's window stays.
QString editProfile() {
  const QString folder = platform::locations::userDataFolder() + QStringLiteral("office-profile/");
  if (!QDir().mkpath(folder) ||
      !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    throw Error(QStringLiteral("The folder %1 can not be made.").arg(folder), 0, ErrorKind::Io);
  return folder;
}

}  // namespace

OfficeEdit::OfficeEdit(const QString& path, std::function<void()> ended)
    : m_path(path), m_ended(std::move(ended)) {
  const QString program = officeConverter();
  if (program.isEmpty())
    throw Error(QStringLiteral("LibreOffice is not installed."), 0, ErrorKind::NotFound);
  QProcess process;
  process.setProgram(program);
  process.setArguments({QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(editProfile()).toString(QUrl::FullyEncoded),
                        QStringLiteral("--norestore"), QStringLiteral("--nologo"), path});
  process.setWorkingDirectory(QFileInfo(path).absolutePath());
  qint64 pid = 0;
  if (!process.startDetached(&pid) || pid <= 0)
    throw Error(QStringLiteral("LibreOffice did not start: ") + process.errorString(), 0,
                ErrorKind::Io);
  // A process descriptor becomes readable when the process ends, whoever
  // reaps it. One that cannot be had means the process has ended already.
  m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (m_pidFd < 0) {
    m_late = std::make_unique<QTimer>();
    m_late->setSingleShot(true);
    QObject::connect(m_late.get(), &QTimer::timeout, [this] { finish(); });
    m_late->start(0);
    return;
  }
  m_watch = std::make_unique<QSocketNotifier>(m_pidFd, QSocketNotifier::Read);
  QObject::connect(m_watch.get(), &QSocketNotifier::activated, [this] { finish(); });
}

OfficeEdit::~OfficeEdit() {
  m_watch.reset();
  if (m_pidFd >= 0) ::close(m_pidFd);
}

void OfficeEdit::finish() {
  if (!m_running) return;
  m_running = false;
  if (m_watch) m_watch->setEnabled(false);
  if (m_ended) m_ended();
}

}  // namespace platform::document
