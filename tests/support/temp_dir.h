#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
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

 private:
  QTemporaryDir m_dir;
};

}  // namespace testsupport
