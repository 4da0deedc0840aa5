#pragma once

#include <QString>

#include "platform/registry/registry.h"

namespace testsupport {

// Points the registry at hive files in the test folder `dir`, with the
// viewers' missing-control notices already given, so a window that shows a
// book whose viewer is not installed asks nothing. Answers the hive files.
inline platform::registry::HiveFiles useOwnRegistry(const QString& dir) {
  const platform::registry::HiveFiles files{
      .machine = {dir + QStringLiteral("/etc/machine.json"), true},
      .user = {dir + QStringLiteral("/home/user.json"), false}};
  platform::registry::Registry::setDefaultHiveFiles(files);
  for (const char* name :
       {"PdfViewerMissingShown", "FlashPlayerMissingShown", "MediaPlayerMissingShown",
        "RealPlayerMissingShown", "OfficeViewerMissingShown"}) {
    platform::registry::Registry().setDword(platform::registry::Root::CurrentUser,
                                            QStringLiteral("Software\\VORN\\Viewers"),
                                            QString::fromLatin1(name), 1);
  }
  return files;
}

// Gives the registry back its standard hive files.
inline void useStandardRegistry() {
  platform::registry::Registry::setDefaultHiveFiles(platform::registry::HiveFiles::standard());
}

}  // namespace testsupport
