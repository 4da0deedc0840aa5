#pragma once

#include <QString>
#include <QUrl>

namespace platform::shell {

// Hands a URL to the desktop's program for it. The desktop's own is
// QDesktopServices; tests put a recording one in its place.
class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  virtual bool openUrl(const QUrl& url) = 0;
};

// The opener in use.
DesktopOpener& desktopOpener();

// Puts `opener` in place for the life of this object, then restores the one
// before it.
class ScopedDesktopOpener {
 public:
  explicit ScopedDesktopOpener(DesktopOpener& opener);
  ~ScopedDesktopOpener();
  ScopedDesktopOpener(const ScopedDesktopOpener&) = delete;
  ScopedDesktopOpener& operator=(const ScopedDesktopOpener&) = delete;

 private:
  DesktopOpener* m_previous;
};

// What `target` is opened as: a local path (absolute or relative to the
// current folder) or a "file:" URL as a local file; an "http:", "https:" or
// "mailto:" URL as it is. Anything else (other schemes, an empty text) gives
// an invalid URL: it is not opened.
QUrl desktopUrlFor(const QString& target);

// Opens `target` with the desktop's program for it, as one argument, never
// through a shell. False when it is refused or the desktop cannot open it.
bool openWithDesktop(const QString& target);

}  // namespace platform::shell
