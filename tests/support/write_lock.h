#pragma once

#include <QString>

namespace testsupport {

// Sets or clears the file system's immutable flag on `path`, which keeps the
// superuser from writing, renaming or removing it too; false where the file
// system or the process's rights do not allow it.
bool setImmutable(const QString& path, bool on);

// Keeps this process from writing a file or folder while it lives: for an
// ordinary user by taking the write bits away, for the superuser, whom the
// bits do not stop, by the immutable flag. Both are undone on destruction.
// `held()` says whether the path is unwritable now; where neither way works
// (a file system without the flag), a test skips the case.
class WriteLock {
 public:
  explicit WriteLock(const QString& path);
  ~WriteLock();
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  bool held() const;

 private:
  QString m_path;
  bool m_immutable = false;
  unsigned m_mode = 0;
};

}  // namespace testsupport
