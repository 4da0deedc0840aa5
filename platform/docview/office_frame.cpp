#include "platform/docview/office_frame.h"

#include <signal.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <map>
#include <utility>

#include "platform/docview/pdf_control.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/text/encoding.h"
#include "platform/ui/clock.h"

namespace platform::docview {
namespace {

constexpr int kOpenDocument = 0x10004;

// A document converted in this run, and what it was like when it was copied.
struct Converted {
  qint64 size;
  QDateTime modified;
  QString pdf;
};

std::map<QString, Converted>& convertedDocuments() {
  static std::map<QString, Converted> converted;
  return converted;
}

QString reuseablePdf(const QFileInfo& info) {
  const auto& converted = convertedDocuments();
  const auto it = converted.find(info.absoluteFilePath());
  if (it == converted.end()) return {};
  const Converted& c = it->second;
  if (c.size != info.size() || c.modified != info.lastModified() || !QFileInfo(c.pdf).isFile())
    return {};
  return c.pdf;
}

QString makePrivateFolder(const QString& path) {
  if (!QDir().mkpath(path) ||
      !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    throw Error(QStringLiteral("The folder %1 can not be made.").arg(path), 0, ErrorKind::Io);
  return path;
}

// LibreOffice's profile for this run: a fresh one keeps LibreOffice's default
// macro security, and a LibreOffice the user has open is left alone.
QString profileFolder() {
  static QString folder;
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    folder =
        makePrivateFolder(platform::locations::tempFolder() + QStringLiteral("office-profile/"));
  return folder;
}

// A new folder for one conversion, so copies of equally named documents
// never meet.
QString conversionFolder() {
  static int count = 0;
  return makePrivateFolder(platform::locations::tempFolder() + QStringLiteral("office/") +
                           QString::number(++count) + QLatin1Char('/'));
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
// converter runs in a process group of its own and the whole group is killed.
void killConverter(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  const qint64 pid = process.processId();
  if (pid > 0) ::kill(static_cast<pid_t>(-pid), SIGKILL);
  process.kill();
  process.waitForFinished(5000);
}

QString cannotConvert(const QString& name, const QString& reason) {
  return QStringLiteral("LibreOffice could not convert %1: ").arg(name) + reason;
}

}  // namespace

QString officeConverter() {
  for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
  }
  return {};
}

bool docIsAvailable() {
  return isAvailable(ControlKind::OfficeFrame);
}

OfficeFrame::OfficeFrame(QWidget* parent)
    : DocumentControl(ControlKind::OfficeFrame, parent), m_view(new PdfControl(this)) {
  setContent(m_view);
}

OfficeFrame::~OfficeFrame() {
  stopConversion();
}

QVariant OfficeFrame::invoke(int dispatchId, const QVariantList& args) {
  // Documents open read-only whatever the second argument asks.
  if (dispatchId == kOpenDocument) openDocument(args.value(0).toString());
  return {};
}

void OfficeFrame::openDocument(const QString& path) {
  stopConversion();
  m_view->loadFile(QString());
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (!info.isFile())
    throw Error(QStringLiteral("The document %1 was not found.").arg(name), 0, ErrorKind::NotFound);

  QString pdf = reuseablePdf(info);
  if (pdf.isEmpty()) {
    const QPointer<OfficeFrame> self(this);
    // Size and time are taken before the copy, so a file changed meanwhile
    // is converted again next time.
    Converted converted{info.size(), info.lastModified(), convert(path, name)};
    if (!self) throw Error(closedWhileOpening(name));
    pdf = converted.pdf;
    convertedDocuments()[info.absoluteFilePath()] = std::move(converted);
  }
  m_view->loadFile(pdf);
}

QString OfficeFrame::convert(const QString& path, const QString& name) {
  const QString folder = conversionFolder();
  const QString copy = folder + name;
  QFile source(path);
  if (!source.copy(copy)) throw Error(cannotConvert(name, source.errorString()), 0, ErrorKind::Io);
  platform::locations::makeOwnerOnly(copy);
  return runConverter(copy, folder, name);
}

QString OfficeFrame::runConverter(const QString& copy, const QString& outDir, const QString& name) {
  const QString program = officeConverter();
  if (program.isEmpty()) throw Error(cannotConvert(name, QStringLiteral("it is not installed")));

  auto* process = new QProcess(this);
  m_process = process;
  process->setProgram(program);
  process->setArguments({QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(profileFolder()).toString(QUrl::FullyEncoded),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                         QStringLiteral("--outdir"), outDir, copy});
  process->setWorkingDirectory(outDir);
  process->setChildProcessModifier([] { ::setpgid(0, 0); });
  process->start();

  const std::uint64_t generation = m_generation;
  const QPointer<OfficeFrame> self(this);
  const QPointer<QProcess> running(process);
  platform::ui::waitPumping(m_limit.count(), [&] {
    return !self || self->m_generation != generation || !running ||
           running->state() == QProcess::NotRunning;
  });
  // Going away or opening another document killed the converter already.
  if (!self) throw Error(closedWhileOpening(name));
  if (m_generation != generation || !running)
    throw Error(QStringLiteral("LibreOffice stopped converting %1: another document was opened.")
                    .arg(name));
  if (process->state() != QProcess::NotRunning) {
    stopConversion();
    const auto seconds = (m_limit.count() + 999) / 1000;
    throw Error(
        QStringLiteral("LibreOffice did not convert %1 within %2 seconds.").arg(name).arg(seconds),
        0, ErrorKind::Busy);
  }

  QString reason = lastLine(process->readAllStandardError());
  if (reason.isEmpty()) reason = lastLine(process->readAllStandardOutput());
  if (reason.isEmpty()) reason = process->errorString();
  m_process = nullptr;
  delete process;

  const QString pdf = outDir + QFileInfo(copy).completeBaseName() + QStringLiteral(".pdf");
  if (!QFileInfo(pdf).isFile()) throw Error(cannotConvert(name, reason), 0, ErrorKind::Format);
  platform::locations::makeOwnerOnly(pdf);
  return pdf;
}

void OfficeFrame::stopConversion() {
  ++m_generation;
  if (!m_process) return;
  killConverter(*m_process);
  delete std::exchange(m_process, nullptr);
}

}  // namespace platform::docview
