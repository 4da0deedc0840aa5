#pragma once

#include <string>

namespace testsupport {

// Gives a test process a home of its own: HOME and the XDG base folders
// (configuration, data, state, cache, runtime and the system configuration
// folders) point into a new temporary folder, made before any Qt object
// reads them and removed with everything in it when the process ends. The
// system's data folders stay, as they hold the MIME database and the icon
// themes the tests read. A process started by a test (VORN_TEST_HOME set)
// keeps the environment its parent gave it.
class PrivateHome {
 public:
  PrivateHome();
  ~PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

 private:
  std::string m_root;
};

}  // namespace testsupport
