#pragma once

#include <QString>

namespace platform::docview {

struct BackendEntries;

// The document controls' loadable library, which alone links Qt's PDF and
// multimedia libraries: they and their dependencies load the first time a
// PDF or media control is made or media availability is asked, not at every
// start. Looked for beside the program first (where it is installed), then
// where the build put it (tests and benchmarks run from other folders).
// Loaded once; nullptr when it could not be, with the reason in
// backendModuleError().
const BackendEntries* backendEntries();
QString backendModuleError();

// Makes backendEntries() answer as if the library could not be loaded while
// it lives, so that the paths for a missing library can run on any machine;
// restores the earlier state.
class ScopedMissingBackend {
 public:
  ScopedMissingBackend();
  ~ScopedMissingBackend();
  ScopedMissingBackend(const ScopedMissingBackend&) = delete;
  ScopedMissingBackend& operator=(const ScopedMissingBackend&) = delete;

 private:
  bool m_previous;
};

}  // namespace platform::docview
