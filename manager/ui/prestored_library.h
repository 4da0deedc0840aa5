#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace store {
class Library;
}  // namespace store

namespace manager {

// The prestored library: a class of a second library the user marks, into
// which rows of the open library are copied. It is kept for this run only and
// opened in a store of its own at its first use.
class PrestoredLibrary {
 public:
  PrestoredLibrary();
  ~PrestoredLibrary();
  PrestoredLibrary(const PrestoredLibrary&) = delete;
  PrestoredLibrary& operator=(const PrestoredLibrary&) = delete;

  // Class `classId` of the library `path` becomes the target; the library
  // is opened again at its next use.
  void set(const QString& path, qint32 classId);
  // The store of the target library, opened at the first use after `set`
  // (the store used before is closed); null when none is set, the file is no
  // library or it does not open.
  store::Library* store();
  // True when the store is open and the target is still one of its classes.
  bool holdsTarget();
  // Closes the open store and lets it go; the target stays set.
  void close();

  const QString& path() const { return m_path; }
  qint32 classId() const { return m_classId; }
  bool isOpen() const { return m_open; }

 private:
  bool open();

  QString m_path;
  qint32 m_classId = 0;
  std::unique_ptr<store::Library> m_store;
  bool m_open = false;
};

}  // namespace manager
