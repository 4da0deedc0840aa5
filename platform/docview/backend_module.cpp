/*
 * Finds the library with the PDF and media backends when it is first needed and hands out its
 * table of functions. The table and the error come from one LoadedModule, filled by a single
 * attempt that later calls reuse. A test switch, checked ahead of that attempt, can stand in a
 * fixed failure.
 */
#include "platform/docview/backend_module.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>
#include <utility>

#include "platform/docview/backend_entries.h"

namespace platform::docview {
namespace {

struct LoadedModule {
  const BackendEntries* entries = nullptr;
  QString error;
};

QStringList modulePaths() {
  QStringList paths;
  // The program's folder is known only once an application object exists; without one, just the
  // build path is tried.
  if (QCoreApplication::instance()) {
    paths << QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                 QStringLiteral(VORN_DOCVIEW_MODULE_NAME);
  }
  paths << QStringLiteral(VORN_DOCVIEW_MODULE_BUILT);
  return paths;
}

// The library stays loaded while the program runs: QLibrary unloads only
// when asked to.
LoadedModule loadModule() {
  using EntriesFunction = const BackendEntries* (*)();
  QStringList errors;
  for (const QString& path : modulePaths()) {
    QLibrary library(path);
    const auto function =
        reinterpret_cast<EntriesFunction>(library.resolve(kBackendEntriesFunction));
    if (function) return {function(), {}};
    errors << library.errorString();
  }
  return {nullptr,
          QStringLiteral("the PDF and media library %1 could not be loaded: %2")
              .arg(QStringLiteral(VORN_DOCVIEW_MODULE_NAME), errors.join(QStringLiteral("; ")))};
}

bool g_forcedMissing = false;

const LoadedModule& loadedModule() {
  static const LoadedModule missing{nullptr,
                                    QStringLiteral("the PDF and media library is missing")};
  // Checked before the real load, so a forced miss neither starts one nor discards its result.
  if (g_forcedMissing) return missing;
  static const LoadedModule module = loadModule();
  return module;
}

}  // namespace

const BackendEntries* backendEntries() {
  return loadedModule().entries;
}

QString backendModuleError() {
  return loadedModule().error;
}

// Keeping the previous value lets scopes nest: an inner one restores true, the outermost false.
ScopedMissingBackend::ScopedMissingBackend() : m_previous(std::exchange(g_forcedMissing, true)) {}

ScopedMissingBackend::~ScopedMissingBackend() {
  g_forcedMissing = m_previous;
}

}  // namespace platform::docview
