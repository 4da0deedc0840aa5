// The archive reader: the input is an archive of any format libarchive
// reads, unpacked with its folders and without them (the two ways the entry
// checks take names), each into an empty folder. Nothing may appear beside
// that folder.
#include <QDir>
#include <QStringList>

#include "bulk/unpack.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"

namespace {

QStringList namesBeside() {
  return QDir(fuzzsupport::folder())
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

int fuzztargets::archive(const uint8_t* data, size_t size) {
  const QString archive = fuzzsupport::writeInput(QStringLiteral("input.archive"), data, size);
  for (const bool keepFolders : {true, false}) {
    bulk::UnpackOptions options;
    options.keepFolders = keepFolders;
    const QString destination = fuzzsupport::emptyFolder(QStringLiteral("unpacked"));
    const QStringList before = namesBeside();
    (void)bulk::unpackArchive(archive, destination, options);
    if (namesBeside() != before) __builtin_trap();
  }
  return 0;
}
