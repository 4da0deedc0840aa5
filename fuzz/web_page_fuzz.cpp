// The web page reader: the input is a saved page, read for its visible text
// as a joined file and a stored page are (the encoding from its mark or its
// declared charset, the markup through an offline document).
#include "bulk/modtxtreplace.h"
#include "foundation/cls_file_path.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

int fuzztargets::webPage(const uint8_t* data, size_t size) {
  const QString page = fuzzsupport::writeInput(QStringLiteral("page.html"), data, size);
  const clsFilePath paths;
  (void)Modtxtreplace::contentOfFile(paths, page);
  return 0;
}
