#include "tests/support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

void TempDirTest::SetUp() {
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
  const QByteArray head =
      "#!/bin/sh\n"
      "dir='" +
      QFile::encodeName(dir().chopped(1)) +
      "'\n"
      "outdir=\n"
      "prev=\n"
      "for a in \"$@\"; do\n"
      "  [ \"$prev\" = \"--outdir\" ] && outdir=$a\n"
      "  prev=$a\n"
      "  last=$a\n"
      "done\n";
  const QString script = writeFile(QStringLiteral("bin/soffice"), head + body);
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))) + ':' + searchPath);
  return script;
}

}  // namespace testsupport
