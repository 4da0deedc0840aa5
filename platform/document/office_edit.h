#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace platform::document {

// One document edited in LibreOffice's own window. LibreOffice runs as a
// process of its own, detached from this program, with a profile of this
// program's (in the user's data folder) that makes it an instance apart from
// any LibreOffice the user has open; closing this program leaves it running.
//
// LibreOffice runs one office per profile: the first start stays and opens
// its document, a later start hands its document to the office running and
// ends at once. The end of the process started here therefore says nothing
// about the document. The edit ends when LibreOffice has closed the
// document: its lock file ".~lock.NAME#" beside it, which LibreOffice keeps
// while the document is open, was there and is gone, or no office runs on
// the profile any more (it ended without closing the document, or never
// opened it). A timer of the event loop looks, so no thread ever waits.
class OfficeEdit {
 public:
  // Starts LibreOffice on `path`; `ended` is called once from the event
  // loop when LibreOffice has closed the document, never after this object
  // is gone; it must not destroy this object itself (a later turn of the
  // loop may). Throws platform::Error when LibreOffice is not installed or
  // does not start.
  OfficeEdit(const QString& path, std::function<void()> ended);
  ~OfficeEdit();
  OfficeEdit(const OfficeEdit&) = delete;
  OfficeEdit& operator=(const OfficeEdit&) = delete;

  const QString& path() const { return m_path; }
  // LibreOffice has not closed the document yet.
  bool running() const { return m_running; }

  // The folder that holds the documents being edited, each in a folder of
  // its own: in the user's data folder, so that a document LibreOffice
  // still holds when this program ends outlives it. Made (mode 0700) when
  // missing; throws platform::Error when it cannot be made.
  static QString editsFolder();
  // The argument that puts LibreOffice on the profile of edits.
  static QString profileArgument();
  // The lock file LibreOffice keeps beside the document at `path` while it
  // holds it open.
  static QString lockFileOf(const QString& path);

 private:
  void look();
  void finish();

  QString m_path;
  QString m_lockFile;
  QByteArray m_profileArgument;
  std::function<void()> m_ended;
  std::unique_ptr<QTimer> m_timer;
  bool m_lockSeen = false;
  bool m_running = true;
};

}  // namespace platform::document
