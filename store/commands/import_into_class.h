#pragma once

#include <QString>
#include <QStringList>

namespace store {
class Library;
}  // namespace store

namespace platform::ui {
class TreeControl;
}

namespace toolkit {
class CommandRun;
}

namespace store {

struct ImportedFiles {
  // The books made.
  qint32 count = 0;
  // The id of the last book made; 0 when none was.
  qint32 last = 0;
  // The files left out because they are empty.
  qint32 emptyLeftOut = 0;
};

// Imports the files `paths` (full paths), in their order, as books of class
// `classId` of `store`, each a link book with `asLink`. For each file,
// "Importing file <path>......" goes to status panel `panel` of `run`; the
// run's progress bar goes over the files, or, when the run shows a bar
// already (a command over more than these files), moves on a step per file.
// Stop ends the import after the file it is at. A file the store makes no
// book of (an empty file, or one it could not read and named) is not
// counted, and the import goes on; the empty files are counted apart. With a tree, each book's node
// is added under the class's node, whose own rows are loaded first when it has none (once it has
// children the tree loads no more). Errors of the store end the import and go to the caller.
ImportedFiles importIntoClass(store::Library& store, platform::ui::TreeControl* tree,
                              qint32 classId, const QStringList& paths, bool asLink,
                              toolkit::CommandRun& run, int panel = 1);

// "<count> files imported.", the text an import ends with, followed by
// " <n> empty file(s) left out." when it left empty files out and by
// " <n> pipe(s), socket(s) or device(s) left out." when a walk passed such by.
QString importedText(qint32 count, qint32 emptyLeftOut = 0, qint32 specialLeftOut = 0);

}  // namespace store
