#pragma once

#include <QString>

namespace platform::shell {

// The user's and the system's well-known folders, in place of the shell's
// special folders.
enum class SpecialFolder {
  Home,
  Desktop,
  Documents,
  Pictures,
  Music,
  Videos,
  Downloads,
  Fonts,
  AppConfig,  // the user's configuration folder ($XDG_CONFIG_HOME)
  AppData,    // the user's data folder ($XDG_DATA_HOME)
  Temp,
};

// The folder's path without a trailing "/" ("/" stays "/"), or "" when the
// desktop names none.
QString specialFolderPath(SpecialFolder folder);

}  // namespace platform::shell
