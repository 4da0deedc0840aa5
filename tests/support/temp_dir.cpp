/*
 * Gives each test a folder of its own and fills it with files and shell scripts that take the
 * place of real programs. Scripts go through writeFile into "bin"; the recording kind appends to
 * calls.log in the same folder, which recordedCalls reads back afterwards. Only the office variant
 * changes the PATH.
 */
#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

void TempDirTest::SetUp() {
  // A fatal failure in SetUp keeps the test body from running without a folder.
  ASSERT_TRUE(m_dir.isValid());
}

QString TempDirTest::dir() const {
  return m_dir.path() + QLatin1Char('/');
}

QString TempDirTest::path(const QString& name) const {
  return dir() + name;
}

QString TempDirTest::writeFile(const QString& name, const QByteArray& bytes) const {
  const QString full = path(name);
  // QFile creates the file but no missing folders, so "bin/x" could not be opened without this.
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
    ADD_FAILURE() << "cannot write " << full.toStdString();
  }
  return full;
}

QByteArray TempDirTest::readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QString TempDirTest::putOfficeStandIn(const char* body, const QByteArray& searchPath) const {
  // `prev` trails one argument behind, so "--outdir /out in.doc" ends with outdir=/out and
  // last=in.doc.
  const QByteArray head = "dir='" + QFile::encodeName(dir().chopped(1)) +
                          "'\n"
                          "outdir=\n"
                          "prev=\n"
                          "for a in \"$@\"; do\n"
                          "  [ \"$prev\" = \"--outdir\" ] && outdir=$a\n"
                          "  prev=$a\n"
                          "  last=$a\n"
                          "done\n";
  const QString script = putStandIn(QStringLiteral("soffice"), head + body);
  qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))) + ':' + searchPath);
  return script;
}

QString TempDirTest::putStandIn(const QString& program, const QByteArray& body) const {
  const QString script =
      writeFile(QStringLiteral("bin/") + program, QByteArrayLiteral("#!/bin/sh\n") + body);
  // A newly written file has no execute bit, and the shell must also be able to read it.
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return script;
}

QString TempDirTest::putRecordingStandIn(const QString& program, const QByteArray& reply) const {
  const QByteArray log = QFile::encodeName(path(QStringLiteral("calls.log")));
  QByteArray body =
      "{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf '\\t%s' \"$a\"; done; echo; } >> '" +
      log + "'\n";
  return putStandIn(program, body + reply);
}

QList<QStringList> TempDirTest::recordedCalls() const {
  QList<QStringList> calls;
  const QString log = QString::fromUtf8(readFile(path(QStringLiteral("calls.log"))));
  for (const QString& line : log.split(u'\n', Qt::SkipEmptyParts)) calls << line.split(u'\t');
  return calls;
}

}  // namespace testsupport
