// The compiled help file reader: the input is a help file, turned back into
// its pages (every object listed and read through chmlib, written below a
// folder of its own).
#include "bulk/help_files.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

int fuzztargets::helpFile(const uint8_t* data, size_t size) {
  const QString file = fuzzsupport::writeInput(QStringLiteral("Guide.chm"), data, size);
  (void)bulk::opChmToHtm(file, fuzzsupport::emptyFolder(QStringLiteral("pages")));
  return 0;
}
