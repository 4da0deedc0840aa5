#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// A fixture with a fresh temporary folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // The folder, ending in "/".
  QString dir() const;
  // A path inside the folder.
  QString path(const QString& name) const;
  // Writes `bytes` to `name` (folders made as needed) and returns its path.
  QString writeFile(const QString& name, const QByteArray& bytes) const;
  static QByteArray readFile(const QString& path);
  // Puts "bin/soffice", a stand-in for the office converter, first on the
  // PATH, ahead of `searchPath`; its path. The shell script runs `body`
  // after setting $dir to this folder (without the last "/"), $outdir to
  // the argument after "--outdir" and $last to the last argument.
  QString putOfficeStandIn(const char* body, const QByteArray& searchPath) const;
  // Writes "bin/<program>", a shell script running `body`, executable; its
  // path. The PATH is left as it is.
  QString putStandIn(const QString& program, const QByteArray& body) const;
  // A stand-in for `program` that adds one line to "calls.log" (its name and
  // its arguments, each after a tab), then runs `reply` (shell lines).
  QString putRecordingStandIn(const QString& program, const QByteArray& reply = {}) const;
  // The calls the recording stand-ins logged, in order: the program's name
  // and its arguments.
  QList<QStringList> recordedCalls() const;

 private:
  QTemporaryDir m_dir;
};

}  // namespace testsupport
