/*
 * Redirects the process environment into a fresh temporary tree and deletes that tree on
 * destruction. An empty m_root means this object owns no tree, and the destructor then removes
 * nothing.
 */
#include "tests/support/private_home.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

constexpr const char* kMarker = "VORN_TEST_HOME";

std::string makeRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vorn-test-home-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so afterwards the pattern itself is the path of the new
  // folder.
  if (mkdtemp(pattern.data()) == nullptr) {
    return {};
  }
  return pattern;
}

void pointAt(const char* name, const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  setenv(name, folder.c_str(), 1);
}

// Tests may leave folders they made unreadable; the owner gets every right
// back so the whole tree can be removed.
void giveOwnerAllRights(const fs::path& root) {
  std::error_code ec;
  // The root comes first, since the iterator below has to read it.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(
           root, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // is_directory follows links, so the link test keeps folders outside the tree untouched.
    // Rights are added before the iterator advances into the folder, which lets it enter one that
    // was unreadable.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
}

}  // namespace

PrivateHome::PrivateHome() {
  if (std::getenv(kMarker) != nullptr) {
    return;
  }
  m_root = makeRoot();
  if (m_root.empty()) {
    return;
  }
  const fs::path root(m_root);
  const fs::path home = root / "home";
  pointAt("HOME", home);
  pointAt("XDG_CONFIG_HOME", home / ".config");
  pointAt("XDG_DATA_HOME", home / ".local/share");
  pointAt("XDG_STATE_HOME", home / ".local/state");
  pointAt("XDG_CACHE_HOME", home / ".cache");
  pointAt("XDG_CONFIG_DIRS", root / "etc/xdg");
  pointAt("XDG_RUNTIME_DIR", root / "runtime");
  std::error_code ec;
  // The XDG rules demand a runtime folder that only its owner can access, hence replace rather
  // than add.
  fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace, ec);
  // Child processes inherit this marker and so leave the environment alone.
  setenv(kMarker, home.c_str(), 1);
}

PrivateHome::~PrivateHome() {
  if (m_root.empty()) {
    return;
  }
  giveOwnerAllRights(m_root);
  std::error_code ec;
  fs::remove_all(m_root, ec);
}

}  // namespace testsupport
