// The Word package reader and the paragraph copy: a package is opened, each
// paragraph's text read and copied with its styles, lists, pictures and
// links into a new document, which is saved.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/document/word_document.h"
#include "platform/error.h"

using platform::document::WordDocument;

int fuzztargets::wordDocument(const uint8_t* data, size_t size) {
  // Anything but a zip package goes to the converter, which is not found.
  if (size < 4 || std::memcmp(data, "PK\x03\x04", 4) != 0) return -1;
  const QString path = fuzzsupport::writeInput(QStringLiteral("input.docx"), data, size);
  try {
    const WordDocument source = WordDocument::open(path);
    WordDocument copy;
    const int paragraphs = source.paragraphCount();
    for (int i = 1; i <= paragraphs; ++i) {
      (void)source.paragraphText(i);
      copy.copyParagraph(source, i);
    }
    copy.saveAs(fuzzsupport::folder() + QStringLiteral("copy.docx"));
  } catch (const platform::Error&) {
    // a damaged package is refused with a reason
  }
  return 0;
}
