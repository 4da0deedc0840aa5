#pragma once

#include <QString>
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace platform::document {

// One document edited in LibreOffice's own window. LibreOffice runs as a
// process of its own, detached from this program, with a profile of this
// program's (in the user's data folder) that makes it an instance apart from
// any LibreOffice the user has open: it lives until its document is closed,
// and closing this program leaves it running. The end of the process is
// watched from the event loop, so no thread ever waits for it.
class OfficeEdit {
 public:
  // Starts LibreOffice on `path`; `ended` is called once from the event
  // loop when LibreOffice has ended, never after this object is gone; it
  // must not destroy this object itself (a later turn of the loop may).
  // Throws platform::Error when LibreOffice is not installed or does not
  // start.
  OfficeEdit(const QString& path, std::function<void()> ended);
  ~OfficeEdit();
  OfficeEdit(const OfficeEdit&) = delete;
  OfficeEdit& operator=(const OfficeEdit&) = delete;

  const QString& path() const { return m_path; }
  bool running() const { return m_running; }

 private:
  void finish();

  QString m_path;
  std::function<void()> m_ended;
  int m_pidFd = -1;
  std::unique_ptr<QSocketNotifier> m_watch;
  std::unique_ptr<QTimer> m_late;
  bool m_running = true;
};

}  // namespace platform::document
