#pragma once

#include <QString>
#include <functional>

namespace platform::ui {
class ListControl;
}

namespace bulk {

class FileBulk;

// How archives are unpacked.
struct UnpackOptions {
  // "To sub Path": keep the archive's folders; else every file goes into the
  // destination itself.
  bool keepFolders = true;
  // Replace existing files; else they are kept, which is no error.
  bool overwrite = false;
  QString password;
};

// What unpacking one archive gave.
struct UnpackResult {
  // Every entry written or kept, without an error, and not stopped.
  bool whole = false;
  bool stopped = false;
  // Why not, as libarchive or the entry check tells it.
  QString error;
};

// Called on the calling thread at least every few milliseconds while a worker
// runs, with the share of the input read so far in percent; answers true to
// ask the worker to stop after the item it is writing.
using WorkerWait = std::function<bool(int percent)>;

// Unpacks the archive (any format libarchive reads) into the existing folder
// `destination` on a worker thread, with libarchive's secure extraction:
// entries with absolute names or "..", writes through symbolic links and
// links pointing outside the destination are refused, and every file is
// written under a temporary name and renamed into place, so no half file is
// ever left. Files written whole before an error or a stop stay.
UnpackResult unpackArchive(const QString& archive, const QString& destination,
                           const UnpackOptions& options, const WorkerWait& waiting = {});

// Unpacks the selected rows of `list` (archives of the engine's work list),
// the last first, into `destination`; the rows stay. The status line shows
// "unziping <" + archive + ">......" and the percentage read; an archive
// that fails goes to `failed` with the reason, and the run goes on. Stop
// ends the run after the file being written. The number of archives
// unpacked whole.
int unpackSelected(FileBulk& engine, platform::ui::ListControl& list, const QString& destination,
                   const UnpackOptions& options,
                   const std::function<void(const QString& archive, const QString& error)>& failed);

}  // namespace bulk
