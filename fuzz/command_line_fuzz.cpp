// The command-line parser: the input is the argument list, its arguments
// separated by NUL bytes.
#include <QStringList>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "manager/mod_ui.h"

int fuzztargets::commandLine(const uint8_t* data, size_t size) {
  QStringList arguments;
  for (const QByteArray& argument : fuzzsupport::bytesOf(data, size).split('\0'))
    arguments << QString::fromLocal8Bit(argument);
  ModUI::cmdLineRec rec;
  const std::int32_t count = manager::ModUI::parseCommandLine(rec, arguments);
  // The items the count names are all there.
  if (count != rec.count || (count > 0 && rec.items.size() <= count)) __builtin_trap();
  (void)manager::ModUI::rawCommandLine(arguments);
  return 0;
}
