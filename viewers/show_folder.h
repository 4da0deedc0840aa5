#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "viewers/page_resources.h"

namespace viewers {

// A book's content written for one show into a folder made for that show
// inside the program's private temporary folder, under the book's title and
// format made one safe name. A web page gets the resources stored with it
// beside it, so it reaches those and nothing else: no other book, no file an
// earlier show left.
struct ShowFolderFile {
  std::unique_ptr<QTemporaryDir> folder;
  QString file;
};

// The folder and the file's path, nothing written yet. Throws
// platform::Error when no name or folder can be made.
ShowFolderFile makeShowFolder(const QString& gs, const QString& title);

// Writes `bytes` (owner-only) to `show.file`, then, for a web page, its
// `resources` beside it; a resource that can not be written is left out.
// Throws platform::Error when the content can not be written.
void writeShowFile(const ShowFolderFile& show, const QByteArray& bytes, const QString& gs,
                   const PageResources& resources);

}  // namespace viewers
