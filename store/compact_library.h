#pragma once

#include <QString>

namespace store {
class Library;
}  // namespace store

namespace store {

// Compacts the store's library: closes it, compacts the file with
// compactLibFile and opens the same path in the same store again, whatever
// happened. Answers compactLibFile's text.
QString compactCurrLib(store::Library& store);

// Compacts the closed library file `path` in place and answers the message
// to show: "" when there is no such file, "Library <path> compacted.",
// "Library compacting failure!" or "Library compacting error: <description>".
// The compacted copy is written beside the library and renamed over it in
// one step, so the library is either the old file or the new one; a library
// held open by this program or another one, or a file that is no database,
// is refused and left as it was.
QString compactLibFile(const QString& path);

// The old library that a compaction replaced is removed from the disk after
// compactLibFile returned, on a thread of its own; this waits until it is
// gone. The next compaction and the end of the program wait the same way; an
// old library left behind by a program that was killed is removed by the
// next compaction in its folder.
void waitForOldLibrariesRemoved();

}  // namespace store
