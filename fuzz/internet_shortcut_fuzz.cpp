// The internet shortcut reader: the input is a ".url" file, read from its
// bytes and from the file; an address that reads is written out again.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/error.h"
#include "platform/shell/internet_shortcut.h"

namespace shell = platform::shell;

int fuzztargets::internetShortcut(const uint8_t* data, size_t size) {
  const QString file = fuzzsupport::writeInput(QStringLiteral("input.url"), data, size);
  try {
    const QString url = shell::parseInternetShortcut(fuzzsupport::bytesOf(data, size));
    if (shell::readInternetShortcut(file) != url) __builtin_trap();
    (void)shell::buildInternetShortcut(url);
  } catch (const platform::Error&) {
    // a shortcut without an address is refused with a reason, and so is an
    // address with a line break when it is written
  }
  return 0;
}
