#pragma once

#include <QDir>
#include <QString>

#include "manager/modfilerelate.h"
#include "platform/locations.h"
#include "platform/registry/registry.h"
#include "tests/support/own_registry.h"

namespace testsupport {

// A main window's program set up in the test folder `dir`: it is the
// application folder, with registry hives of its own, the viewers'
// missing-control notices already given, a program folder for the
// desktop registration and a freedesktop folder whose caches are never
// refreshed. Answers the hive files.
inline platform::registry::HiveFiles setUpProgramHome(const QString& dir) {
  platform::locations::setAppPath(dir);
  const platform::registry::HiveFiles files = useOwnRegistry(dir);
  QDir().mkpath(dir + QStringLiteral("/programs"));
  manager::Modfilerelate::setProgramFolder(dir + QStringLiteral("/programs"));
  platform::registry::DesktopIntegration desktop(dir + QStringLiteral("/data"),
                                                 dir + QStringLiteral("/config"));
  desktop.setRefresh([](const QString&) {});
  desktop.setIconRefresh([](const QString&) {});
  manager::Modfilerelate::setDesktopIntegration(desktop);
  return files;
}

// Undoes setUpProgramHome.
inline void tearDownProgramHome() {
  manager::Modfilerelate::setProgramFolder({});
  manager::Modfilerelate::setDesktopIntegration(std::nullopt);
  platform::locations::setAppPath({});
}

}  // namespace testsupport
