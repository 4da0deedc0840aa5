/*
 * Opens a second library lazily: set only notes the path and class, the next store call opens it,
 * and later calls reuse that store. A failed open is tried again at the next call.
 */
#include "manager/ui/prestored_library.h"

#include "foundation/cls_file_path.h"
#include "store/library.h"

namespace manager {

PrestoredLibrary::PrestoredLibrary() = default;

PrestoredLibrary::~PrestoredLibrary() = default;

void PrestoredLibrary::set(const QString& path, qint32 classId) {
  m_path = path;
  m_classId = classId;
  m_open = false;
}

store::Library* PrestoredLibrary::store() {
  if (!m_open && !open()) return nullptr;
  return m_store.get();
}

bool PrestoredLibrary::holdsTarget() {
  store::Library* target = store();
  return target != nullptr && target->isPath(m_classId);
}

void PrestoredLibrary::close() {
  if (m_store && m_open) m_store->closeDB();
  m_store.reset();
  m_open = false;
}

bool PrestoredLibrary::open() {
  if (m_path.isEmpty() || !clsFilePath().isTreeBookDB(m_path)) return false;
  // A store left from before set, or from a failed attempt, is closed before its replacement.
  if (m_store) m_store->closeDB();
  m_store = store::makeLibrary();
  m_open = m_store->openDB(m_path, QString(), QString());
  return m_open;
}

}  // namespace manager
