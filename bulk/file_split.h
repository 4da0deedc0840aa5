#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <utility>

#include "foundation/cls_file_path.h"
#include "toolkit/core/command_run.h"

namespace bulk {

// Cuts large text files into numbered pieces "<title>_001.<ext>", each piece
// ending where a line ended, beside the file or in a folder named after it.
// UTF-16 text becomes UTF-8; any other text keeps its bytes, so GB18030 stays
// GB18030 (its line breaks never fall inside a character). The pieces joined
// give the text back, each cut's line break written as CR LF.
//
// The files are read in windows and the pieces copied from them, so a file of
// any size is split in little memory; a UTF-16 file is converted whole and
// must stay under 2 GiB. Nothing is ever written through a symbolic link, and
// a library a store of this program holds open is neither deleted nor
// overwritten.
class FileSplitter {
 public:
  struct Options {
    // The piece size box's text, in K.
    QString pieceSize;
    bool lowerLevels = false;
    bool createSubPath = false;
    bool deleteOriginal = false;
  };

  // Where status texts go; nothing without one.
  void setStatusSink(std::function<void(const QString&)> sink) { m_status = std::move(sink); }

  // Stop ends a run after the file being split.
  void stop() { m_run.requestStop(); }
  bool stopRequested() const { return m_run.stopRequested(); }
  bool busy() const { return m_run.busy(); }
  // The run's busy guard, Stop and status turns.
  toolkit::CommandRun& commandRun() { return m_run; }

  // "&Execute" on the path box's and the threshold box's texts: a file is
  // split whatever its size; a folder's "*.txt" files larger than the
  // threshold are. Ends with "Dissection finished!" unless the path is empty
  // or missing, or the threshold is not a number.
  void execute(const QString& pathText, const QString& thresholdText, const Options& options);

  // Splits one file; true when every piece was written. The file goes only
  // then, when asked to.
  bool splitFile(const QString& file, const Options& options);

  // The size in K a threshold is compared with: bytes / 1024, halves to even.
  static qint64 sizeInK(qint64 bytes);
  // The piece size in bytes of the box's text; below 50 K it is 500 K.
  // Throws platform::Error for a text that is not a number.
  static qint64 pieceBytes(const QString& text);
  // The threshold of the box's text; below 50 it is 50. Throws
  // platform::Error for a text that is not a number.
  static qint64 threshold(const QString& text);

 private:
  void walkFolder(const QString& folder, qint64 thresholdK, const Options& options);
  bool splitOne(const QString& file, const Options& options);
  void run(const QString& pathText, const QString& thresholdText, const Options& options);
  void showStatus(const QString& text);
  void pump() { m_run.turn(); }

  clsFilePath m_fp;
  std::function<void(const QString&)> m_status;
  // The status line is written at once (showStatus): the run holds no text.
  toolkit::NoView m_noView;
  toolkit::CommandRun m_run{m_noView};
  // What this run wrote: never split again, nor walked.
  QSet<QString> m_written;
  QSet<QString> m_madeFolders;
};

}  // namespace bulk
