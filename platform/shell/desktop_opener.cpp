#include "platform/shell/desktop_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

#include "platform/shell/desktop_applications.h"

namespace platform::shell {

namespace {

// A local file goes to the program the desktop has for its type, started
// here with the file as its argument; web and mail addresses go to the
// desktop's own opener.
class SystemOpener : public DesktopOpener {
 public:
  bool openUrl(const QUrl& url) override {
    if (!url.isLocalFile()) return QDesktopServices::openUrl(url);
    const std::optional<DesktopApplication> program = applicationForFile(url.toLocalFile());
    return program && startApplication(*program);
  }
};

DesktopOpener*& currentOpener() {
  static SystemOpener system;
  static DesktopOpener* current = &system;
  return current;
}

// "scheme:" of two letters or more, so that "C:\x" stays a path.
bool looksLikeUrl(const QString& target) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return scheme.match(target).hasMatch();
}

}  // namespace

DesktopOpener& desktopOpener() {
  return *currentOpener();
}

ScopedDesktopOpener::ScopedDesktopOpener(DesktopOpener& opener) : m_previous(currentOpener()) {
  currentOpener() = &opener;
}

ScopedDesktopOpener::~ScopedDesktopOpener() {
  currentOpener() = m_previous;
}

QUrl desktopUrlFor(const QString& target) {
  const QString trimmed = target.trimmed();
  if (trimmed.isEmpty()) return {};
  if (!looksLikeUrl(trimmed)) return QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
  const QUrl url(trimmed);
  if (!url.isValid()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("file")) return url.host().isEmpty() ? url : QUrl();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return url.host().isEmpty() ? QUrl() : url;
  if (scheme == QLatin1String("mailto")) return url;
  return {};
}

bool openWithDesktop(const QString& target) {
  const QUrl url = desktopUrlFor(target);
  return url.isValid() && desktopOpener().openUrl(url);
}

}  // namespace platform::shell
