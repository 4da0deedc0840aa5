#include "platform/document/office_converter.h"

#include <signal.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/locations.h"
#include "platform/regular_file.h"
#include "platform/text/encoding.h"
#include "platform/window_services/clock.h"

namespace platform::document {
namespace {

// Conversions made in this run, by the checksum of the content converted and
// the format it was converted to: a document written afresh under another
// name converts once.
std::map<std::pair<QByteArray, QString>, QString>& convertedDocuments() {
  static std::map<std::pair<QByteArray, QString>, QString> converted;
  return converted;
}

QString makePrivateFolder(const QString& path) {
  if (!QDir().mkpath(path) ||
      !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    throw Error(QStringLiteral("The folder %1 can not be made.").arg(path), 0, ErrorKind::Io);
  return path;
}

// LibreOffice's profiles of this run, made fresh so that they keep
// LibreOffice's default macro security and leave a LibreOffice the user has
// open alone. LibreOffice runs one office per profile and hands a document
// opened on a profile in use to the office running there, so a conversion
// holds a profile of its own while it runs: the first free one, the first
// of all ("office-profile") whenever no other conversion runs. Conversions
// run on the window thread, one inside another while messages run.
class ProfileLease {
 public:
  ProfileLease() {
    auto& used = inUse();
    m_index = static_cast<std::size_t>(std::find(used.begin(), used.end(), false) - used.begin());
    if (m_index == used.size()) used.push_back(false);
    used[m_index] = true;
    QString name = QStringLiteral("office-profile");
    if (m_index > 0) name += QLatin1Char('-') + QString::number(m_index + 1);
    try {
      m_folder = makePrivateFolder(platform::locations::tempFolder() + name + QLatin1Char('/'));
    } catch (...) {
      used[m_index] = false;
      throw;
    }
  }
  ~ProfileLease() { inUse()[m_index] = false; }
  ProfileLease(const ProfileLease&) = delete;
  ProfileLease& operator=(const ProfileLease&) = delete;

  const QString& folder() const { return m_folder; }

 private:
  static std::vector<bool>& inUse() {
    static std::vector<bool> used;
    return used;
  }

  std::size_t m_index = 0;
  QString m_folder;
};

// A new folder for one conversion, so copies of equally named documents
// never meet.
QString conversionFolder() {
  static int count = 0;
  return makePrivateFolder(platform::locations::tempFolder() + QStringLiteral("office/") +
                           QString::number(++count) + QLatin1Char('/'));
}

// Copies `path` to `copy` (owner-only) and answers the checksum of what was
// copied, so the checksum is that of the bytes LibreOffice reads.
QByteArray copyWithChecksum(const QString& path, const QString& copy, const QString& name) {
  QFile source;
  QFile target(copy);
  QString why;
  if (!openRegularFile(source, path, &why)) throw Error(cannotConvert(name, why), 0, ErrorKind::Io);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      !target.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
    throw Error(cannotConvert(name, target.errorString()), 0, ErrorKind::Io);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray block;
  for (;;) {
    block = source.read(1 << 20);
    if (block.isEmpty()) break;
    hash.addData(block);
    if (target.write(block) != block.size())
      throw Error(cannotConvert(name, target.errorString()), 0, ErrorKind::Io);
  }
  if (source.error() != QFileDevice::NoError)
    throw Error(cannotConvert(name, source.errorString()), 0, ErrorKind::Io);
  if (!target.flush()) throw Error(cannotConvert(name, target.errorString()), 0, ErrorKind::Io);
  return hash.result();
}

QString lastLine(const QByteArray& output) {
  const QStringList lines =
      platform::text::decodeAnsi(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
    const QString line = it->trimmed();
    if (!line.isEmpty()) return line;
  }
  return {};
}

// LibreOffice starts helpers of its own (a launcher runs the office), so the
// whole process group is killed.
void killConverter(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  const qint64 pid = process.processId();
  if (pid > 0) ::kill(static_cast<pid_t>(-pid), SIGKILL);
  process.kill();
  process.waitForFinished(5000);
}

// The extension LibreOffice gives its output: the format up to a filter name
// ("docx:MS Word 2007 XML" writes ".docx").
QString outputExtension(const QString& format) {
  return format.section(QLatin1Char(':'), 0, 0);
}

}  // namespace

QString officeConverter() {
  for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
  }
  return {};
}

QString cannotConvert(const QString& name, const QString& reason) {
  return QStringLiteral("LibreOffice could not convert %1: ").arg(name) + reason;
}

OfficeRun::OfficeRun() = default;

OfficeRun::~OfficeRun() {
  kill();
}

void OfficeRun::kill() {
  m_killed = true;
  if (m_process) killConverter(*m_process);
}

std::optional<QString> OfficeRun::convert(const QString& path, const QString& name,
                                          const QString& format,
                                          const std::function<bool()>& stop) {
  m_killed = false;
  if (officeConverter().isEmpty())
    throw Error(cannotConvert(name, QStringLiteral("it is not installed")));
  const QString folder = conversionFolder();
  const QString copy = folder + name;
  const auto key = std::make_pair(copyWithChecksum(path, copy, name), outputExtension(format));
  auto& converted = convertedDocuments();
  const auto found = converted.find(key);
  if (found != converted.end() && QFileInfo(found->second).isFile()) {
    QFile::remove(copy);
    return found->second;
  }
  auto result = run(copy, folder, name, format, stop);
  if (result) converted[key] = *result;
  return result;
}

std::optional<QString> OfficeRun::run(const QString& copy, const QString& outDir,
                                      const QString& name, const QString& format,
                                      const std::function<bool()>& stop) {
  const ProfileLease profile;
  m_process = std::make_unique<QProcess>();
  QProcess& process = *m_process;
  process.setProgram(officeConverter());
  process.setArguments({QStringLiteral("-env:UserInstallation=") +
                            QUrl::fromLocalFile(profile.folder()).toString(QUrl::FullyEncoded),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"),
                        QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir,
                        copy});
  process.setWorkingDirectory(outDir);
  process.setChildProcessModifier([] { ::setpgid(0, 0); });
  process.start();
  if (m_started) m_started();

  bool stopped = false;
  platform::ui::waitPumping(m_limit.count(), [&] {
    stopped = m_killed || (stop && stop());
    return stopped || process.state() == QProcess::NotRunning;
  });
  const auto ended = std::move(m_process);
  if (process.state() != QProcess::NotRunning) {
    killConverter(process);
    if (stopped) return std::nullopt;
    const auto seconds = (m_limit.count() + 999) / 1000;
    throw Error(
        QStringLiteral("LibreOffice did not convert %1 within %2 seconds.").arg(name).arg(seconds),
        0, ErrorKind::Busy);
  }
  if (m_killed) return std::nullopt;

  QString reason = lastLine(process.readAllStandardError());
  if (reason.isEmpty()) reason = lastLine(process.readAllStandardOutput());
  if (reason.isEmpty()) reason = process.errorString();
  const QString result =
      outDir + QFileInfo(copy).completeBaseName() + QLatin1Char('.') + outputExtension(format);
  if (!QFileInfo(result).isFile()) throw Error(cannotConvert(name, reason), 0, ErrorKind::Format);
  platform::locations::makeOwnerOnly(result);
  return result;
}

}  // namespace platform::document
