// Link strings of shortcut files: what a link book stores for a shell
// shortcut (".lnk": target, NUL, working folder) or an internet shortcut
// (".url": the address).

#include "foundation/cls_file_path.h"
#include "platform/shell/internet_shortcut.h"
#include "platform/shell/shell_link.h"

QString clsFilePath::getPathLink(const QString& path) const {
  const auto call = m_failure.call();
  try {
    const QString ext = getFileExtName(path);
    if (ext == QLatin1String("lnk")) {
      const platform::shell::ShellLink link = platform::shell::readShellLinkFile(path);
      return link.targetPath + QChar(u'\0') + link.workingDirectory;
    }
    if (ext == QLatin1String("url")) return platform::shell::readInternetShortcut(path);
  } catch (...) {
    // A damaged or unreadable shortcut has no link string; the reason is the
    // last error.
    m_failure.trap(u"getPathLink");
  }
  return QString();
}

QString clsFilePath::getLinkPath(const QString& link, QString& wpath) const {
  const qsizetype nul = link.indexOf(QChar(u'\0'));
  if (nul < 0) {
    wpath.clear();
    return link;
  }
  wpath = link.mid(nul + 1);
  return link.left(nul);
}
