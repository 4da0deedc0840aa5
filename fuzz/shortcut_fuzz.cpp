// The shortcut reader: the input is a ".lnk" file, read from its bytes and
// from the file (which resolves a relative target beside it); what a
// shortcut that reads holds is written out again.
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/error.h"
#include "platform/shell/shell_link.h"

namespace shell = platform::shell;

int fuzztargets::shortcut(const uint8_t* data, size_t size) {
  const QString file = fuzzsupport::writeInput(QStringLiteral("input.lnk"), data, size);
  try {
    const shell::ShellLink link = shell::parseShellLink(fuzzsupport::bytesOf(data, size));
    (void)shell::readShellLinkFile(file);
    (void)shell::buildShellLink(link);
  } catch (const platform::Error&) {
    // a damaged shortcut is refused with a reason
  }
  return 0;
}
