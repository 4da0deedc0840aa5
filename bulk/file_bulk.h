#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "bulk/bulk_frame.h"
#include "bulk/work_rows.h"
#include "foundation/cls_file_path.h"
#include "foundation/cls_str_op.h"

namespace bulk {

// The file bulk window's work list, searches and engine, on files and
// folders on disk. Every rename or move is one rename that never replaces a
// name (across file systems a whole copy before the source goes) and every
// rewrite replaces its file atomically, so a stopped or failing run leaves
// each file whole under its old or its new name. The engine never touches a
// library a store of this program holds open.
class FileBulk : public BulkFrame {
 public:
  // The engine's operation codes.
  enum Code {
    opDelete = 1,
    opRename = 2,
    opHtmToTxt = 3,
    opReplace = 4,
    opMoveToSubPath = 5,
    opMoveToPath = 6,
    opDelNullLines = 7,
    opChmToHtm = 8,
    opRenamePath = 9,
  };
  // Shortens `path` to fit `widthTwips`.
  using PathShortener = std::function<QString(const QString& path, int widthTwips)>;
  // Decompiles a help file into a destination; not 0 on success.
  using HelpConverter = std::function<qint32(const QString& file, const QString& destination)>;

  FileBulk();

  void clearWorkList();
  int workCount() const override { return static_cast<int>(m_rows.size()); }
  // Row `n`, from 1 to workCount().
  const FileRow& row(int n) const { return m_rows.at(static_cast<size_t>(n) - 1); }
  FileRow& row(int n) { return m_rows.at(static_cast<size_t>(n) - 1); }
  void addWorkRow(const QString& oldPath, const QString& newPath, const QString& text);

  void setupColumns(platform::ui::ListControl& list, Layout layout) override;
  void setPathShortener(PathShortener shortener) { m_shorten = std::move(shortener); }
  // What code 8 runs; without one its rows fail.
  void setHelpConverter(HelpConverter converter) { m_helpConverter = std::move(converter); }

  // The source folder a box's text names: trimmed, without trailing "/".
  QString sourceFolder(const QString& boxText) const;

  // The generic search: a new work list of the files (or folders) below the
  // folder, in name order without regard to case, the folder's own first,
  // then each sub-folder depth first; shown in the plain layout with the
  // count and " files searched." in the status line. The count found.
  int searchToList(platform::ui::ListControl& list, const QString& folder, const QString& filter,
                   bool filesWanted, bool lowerLevels);
  int searchFiles(const QString& folder, const QString& filter, bool lowerLevels);
  int searchFolders(const QString& folder, bool lowerLevels);

  // The window's replacement definitions (code 4).
  clsStrOP& replacements() { return m_replacements; }
  clsFilePath& filePath() { return m_fp; }

  // Performs `code` on the selected rows of `list`, last first; the number
  // done. `deleteSource` and `destination` serve code 3 (and the destination
  // code 8). Done rows leave the list, except on list 11.
  int doSelected(platform::ui::ListControl& list, int code, bool deleteSource = false,
                 const QString& destination = QString());

 protected:
  void addListRow(platform::ui::ListControl& list, int row, Layout layout) override;

 private:
  int addFilesOf(const QString& folder, const QString& type, bool lowerLevels);
  bool performRow(int code, const FileRow& row, bool deleteSource, const QString& destination);
  bool rename(const FileRow& row, bool isFolder);
  bool move(const FileRow& row, bool needsText);
  bool htmToTxt(const FileRow& row, bool deleteSource, const QString& destination);
  bool rewrite(const FileRow& row, const std::function<QString(const QString&)>& change);
  QString shortened(const QString& path, platform::ui::ListControl& list, int column) const;
  // True when the item's name is not its bytes on disk (not UTF-8): such a
  // row is listed with a mark and no command acts on it.
  bool nameIsUnclear(const QString& path);

  clsFilePath m_fp;
  clsStrOP m_replacements;
  std::vector<FileRow> m_rows;
  // The files code 3 wrote in the present run.
  QSet<QString> m_runTargets;
  // Per folder, the names in it that stand for bytes that are not UTF-8.
  QHash<QString, QSet<QString>> m_unclearNames;
  PathShortener m_shorten;
  HelpConverter m_helpConverter;
};

}  // namespace bulk
