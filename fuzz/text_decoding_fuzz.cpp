// Text decoding: the input is a file name's bytes and a text file's bytes.
// A file name decodes and encodes back to its bytes, byte for byte, whatever
// they are. A text read in a known encoding encodes back to its bytes, and is saved
// unedited as those bytes; the ANSI reading and its shortcut agree; cuts by
// width keep within the width. The text file is also read as the file-path
// object and the joining read it.
#include <QStringList>

#include "bulk/modtxtreplace.h"
#include "foundation/ansi_text_file.h"
#include "foundation/cls_file_path.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/text/encoding.h"
#include "platform/text/text_reading.h"

namespace text = platform::text;

namespace {

constexpr int kWidths[] = {0, 1, 2, 7};

void checkKnownText(const QByteArray& bytes) {
  if (const std::optional<text::TextReading> reading = text::readKnownText(bytes)) {
    if (text::encodeLike(*reading, reading->text) != bytes) __builtin_trap();
  }
  const std::optional<QByteArray> saved = text::savedTextBytes(bytes, text::decodeText(bytes));
  if (saved && *saved != bytes) __builtin_trap();
  (void)text::isUtf16LeText(bytes);
}

void checkAnsi(const QByteArray& bytes) {
  const QString decoded = text::decodeAnsi(bytes);
  const QByteArray utf8 = text::encodeAnsi(decoded);
  if (text::ansiToUtf8(bytes) != utf8) __builtin_trap();
  if (text::utf8WithoutLeadingMarks(utf8) != text::ansiToUtf8(utf8)) __builtin_trap();
  (void)text::encodeAnsiLike(bytes, decoded);
  for (const int width : kWidths) {
    if (text::ansiWidth(text::ansiLeft(decoded, width)) > width ||
        text::ansiWidth(text::ansiRight(decoded, width)) > width ||
        text::leftWhole(decoded, width).size() > width) {
      __builtin_trap();
    }
  }
}

void readFile(const uint8_t* data, size_t size) {
  const QString file = fuzzsupport::writeInput(QStringLiteral("text.txt"), data, size);
  const clsFilePath paths;
  (void)paths.loadTxtFile(file);
  (void)paths.loadTxtFileWithConv(file);
  QStringList lines;
  (void)paths.loadTxtListFile(file, lines);
  (void)Modtxtreplace::contentOfFile(paths, file);
}

}  // namespace

int fuzztargets::textDecoding(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzzsupport::bytesOf(data, size);
  if (text::encodeFileName(text::decodeFileName(bytes)) != bytes) __builtin_trap();
  checkKnownText(bytes);
  checkAnsi(bytes);
  (void)text::decodeText(bytes);
  (void)text::decodeUtf16Le(bytes);
  (void)text::decodeGb18030(bytes);
  (void)foundation::ansiLines(bytes);
  readFile(data, size);
  return 0;
}
