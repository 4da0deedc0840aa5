// Writing link books back as shortcut files.

#include "foundation/cls_file_path.h"
#include "platform/shell/internet_shortcut.h"
#include "platform/shell/shell_link.h"

namespace {

bool hasExtension(const QString& path, const QString& ext) {
  return path.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive);
}

}  // namespace

bool clsFilePath::createPathLink(const QString& path, const QString& gs,
                                 const QString& link) const {
  const auto call = m_failure.call();
  try {
    // The format is compared exactly: "LNK" is another value and writes
    // nothing. Only names ending in ".lnk" or ".url" can be written.
    if (gs == QLatin1String("link") || gs == QLatin1String("lnk")) {
      if (!hasExtension(path, QStringLiteral("lnk"))) return false;
      platform::shell::ShellLink shortcut;
      shortcut.targetPath = getLinkPath(link, shortcut.workingDirectory);
      platform::shell::writeShellLinkFile(path, shortcut);
    } else if (gs == QLatin1String("url")) {
      if (!hasExtension(path, QStringLiteral("url"))) return false;
      platform::shell::writeInternetShortcut(path, link);
    }
    return true;
  } catch (...) {
    m_failure.trap(u"createPathLink");
    return false;
  }
}
