/*
 * Collects files or folders into a work list, shows them in a list view and carries out one
 * operation on the selected rows, such as deleting, renaming, moving or rewriting. Searches append
 * to m_rows, and fillList calls addListRow to make each row an item tagged with its row number.
 * walkSelected reads that tag back and hands the row to performRow, whose answer decides whether
 * the row counts as done. The work list must be cleared before a new search, and the columns set
 * before a fill, because paths are shortened to the column widths.
 */
#include "bulk/file_bulk.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <exception>
#include <optional>

#include "bulk/help_files.h"
#include "foundation/ansi_text_file.h"
#include "foundation/file_path_detail.h"
#include "foundation/spaces.h"
#include "platform/shell/path_elision.h"
#include "platform/text/encoding.h"
#include "platform/text/text_reading.h"
#include "platform/window_services/list_control.h"
#include "platform/window_services/twips.h"
#include "store/open_libraries.h"

namespace bulk {

using platform::ui::ListControl;

namespace {

// A shortened path fits its column less this margin.
constexpr int kMarginTwips = 100;

QString shortenWithAppFont(const QString& path, int widthTwips) {
  return platform::shell::compactPath(path, QFontMetrics(QGuiApplication::font()),
                                      platform::ui::twipsToPixels(widthTwips));
}

// The text without its blank lines; each kept line keeps its own line end
// (CR LF, a lone CR or a lone LF), and a last line without one stays so.
QString withoutBlankLines(const QString& text) {
  // For "a\r\n\r\nb" the first line spans 0 to 3 and is kept with its CR LF, the blank one spans 3
  // to 5 and is dropped, and "b" is kept as it stands, giving "a\r\nb". A text of blank lines
  // alone comes out empty, which rewrite refuses to write.
  QString kept;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    qsizetype next = end;
    if (next < text.size()) {
      // CR LF is taken as one line end of two characters; stepping by one would leave the LF to be
      // read as a further, blank line.
      next += text[next] == u'\r' && next + 1 < text.size() && text[next + 1] == u'\n' ? 2 : 1;
    }
    if (!foundation::isBlankRow(QStringView(text).sliced(start, end - start))) {
      kept += QStringView(text).sliced(start, next - start);
    }
    start = next;
  }
  return kept;
}

// True when `newPath` (without a final separator) names an allowed name in
// the folder of `oldPath`, as GetFileName and getFilePathName cut them; looked
// at in place, as a run does it for thousands of items.
bool staysInFolder(const QString& oldPath, const QString& newPath) {
  using foundation::file_path_detail::kMaxNameLength;
  if (newPath.size() > kMaxNameLength) return false;
  const QStringView oldFolder = oldPath.size() > kMaxNameLength
                                    ? QStringView()
                                    : QStringView(oldPath).first(oldPath.lastIndexOf(u'/') + 1);
  // Without a slash lastIndexOf gives -1, so the name starts at 0 and the folder is empty.
  // "/a/b.txt" gives 3, hence folder "/a/" and name "b.txt".
  const qsizetype nameAt = newPath.lastIndexOf(u'/') + 1;
  return isAllowedName(QStringView(newPath).sliced(nameAt)) &&
         QStringView(newPath).first(nameAt) == oldFolder;
}

// True when both paths name one file (also through links to its folder).
bool isSameFile(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString canonical = QFileInfo(a).canonicalFilePath();
  // canonicalFilePath() is empty for a file that does not exist, so without the first test two
  // missing files would count as the same one.
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

// Code 8 converts through chmlib, letting messages run while it works.
FileBulk::FileBulk()
    : m_shorten(shortenWithAppFont),
      m_helpConverter([this](const QString& file, const QString& destination) {
        // The qualifier is needed: inside the class the plain name means the operation code that
        // performRow switches on.
        return bulk::opChmToHtm(file, destination,
                                [this](int) {
                                  pumpNow();
                                  return false;
                                })
                   ? 1
                   : 0;
      }) {}

// The cached unclear names go too, since the folders may have changed since they were read.
// Starting a new generation makes every list filled earlier stale for walkSelected, even if its
// rows are still on show.
void FileBulk::clearWorkList() {
  m_rows.clear();
  m_unclearNames.clear();
  beginWorkList(false);
}

void FileBulk::addWorkRow(const QString& oldPath, const QString& newPath, const QString& text) {
  m_rows.push_back({oldPath, newPath, text});
}

void FileBulk::setupColumns(ListControl& list, Layout layout) {
  // With a list 3000 twips wide, AtLoad gets 1000 and 2000, while the other layouts share out
  // 2800, so Move gets 560, 1680 and 560.
  const double w = platform::ui::pixelsToTwips(list.width());
  const double v = w - 200;
  switch (layout) {
    case Layout::AtLoad:
      setColumns(list,
                 {{QStringLiteral("New Name"), w / 3}, {QStringLiteral("Old Name"), 2 * w / 3}});
      break;
    case Layout::Plain:
      setColumns(list, {{QStringLiteral("Old Name"), v}, {QString(), 10}});
      break;
    case Layout::NewAndOld:
      setColumns(list,
                 {{QStringLiteral("New Name"), v / 3}, {QStringLiteral("Old Name"), 2 * v / 3}});
      break;
    case Layout::Move:
      setColumns(list, {{QStringLiteral("New Name"), v / 5},
                        {QStringLiteral("Old Name"), 3 * v / 5},
                        {QStringLiteral("Sub Path"), v / 5}});
      break;
  }
}

// Columns count from 1. The path comes back whole when the column does not exist or no shortening
// function is set; otherwise a column of 2100 twips leaves 2000 for the text.
QString FileBulk::shortened(const QString& path, ListControl& list, int column) const {
  const platform::ui::ColumnHeader* header = list.columnHeader(column);
  if (header == nullptr || !m_shorten) return path;
  return m_shorten(path, platform::ui::pixelsToTwips(header->width()) - kMarginTwips);
}

void FileBulk::addListRow(ListControl& list, int n, Layout layout) {
  const FileRow& r = row(n);
  QStringList texts;
  if (layout == Layout::Plain) {
    texts = {shortened(r.oldPath, list, 1)};
  } else {
    texts = {m_fp.GetFileName(r.newPath), shortened(r.oldPath, list, 2)};
    if (layout == Layout::Move) texts << r.text;
  }
  // The mark is added after shortening, so it takes no part in fitting the path. It concerns the
  // old name even where the first column shows the new one.
  if (nameIsUnclear(r.oldPath)) texts.first().prepend(QStringLiteral("(?) "));
  platform::ui::ListItem& item = list.add(list.count() + 1, QString(), texts.first());
  for (int i = 1; i < texts.size(); ++i) item.setSubItem(i, texts[i]);
  // The tag, not the position, ties the item to its work row: positions shift as done rows leave
  // the list, while m_rows keeps its order.
  item.setTag(QString::number(n));
}

QString FileBulk::sourceFolder(const QString& boxText) const {
  const QString trimmed = boxText.trimmed();
  return trimmed.isEmpty() ? QString() : m_fp.justPath(trimmed);
}

int FileBulk::searchToList(ListControl& list, const QString& folder, const QString& filter,
                           bool filesWanted, bool lowerLevels) {
  BusyScope busy(*this);
  clearWorkList();
  // Must follow clearWorkList, which resets the mark through beginWorkList(false).
  setSearchFilled();
  const int found =
      filesWanted ? searchFiles(folder, filter, lowerLevels) : searchFolders(folder, lowerLevels);
  setupColumns(list, Layout::Plain);
  fillList(list, Layout::Plain);
  showStatus(QString::number(found) + QStringLiteral(" files searched."));
  return found;
}

// Rows added before an exception stay in the work list although 0 is returned, so a caller tells a
// failure from an empty result by lastError().
int FileBulk::searchFiles(const QString& folder, const QString& filter, bool lowerLevels) {
  BusyScope busy(*this);
  try {
    return addFilesOf(m_fp.justPath(folder), normalizeType(filter), lowerLevels);
  } catch (const std::exception& e) {
    noteError(QString::fromUtf8(e.what()));
    return 0;
  }
}

int FileBulk::addFilesOf(const QString& folder, const QString& type, bool lowerLevels) {
  QStringList names;
  const int n = m_fp.getAllFnameInPath(folder, type, names);
  for (int i = 1; i <= n; ++i) {
    // The names are read from index 1 to n, not from 0; the subfolder loop below counts the same
    // way.
    addWorkRow(names[i], QString(), QString());
    pumpNow();
  }
  int added = n;
  if (!lowerLevels) return added;
  QStringList subs;
  const int m = m_fp.getAllPathInPath(folder, subs, true);
  for (int i = 1; i <= m; ++i) {
    // Each subfolder's tree is finished before the next begins. Three files here and subfolders
    // holding two and none give 5.
    added += addFilesOf(subs[i], type, true);
    pumpNow();
  }
  return added;
}

int FileBulk::searchFolders(const QString& folder, bool lowerLevels) {
  BusyScope busy(*this);
  int added = 0;
  try {
    QStringList subs;
    const int m = m_fp.getAllPathInPath(m_fp.justPath(folder), subs, true);
    // A whole level is added before any of it is searched deeper, so folders a and b with a/c
    // inside give the rows a, b, a/c. A parent thus precedes its subfolders, and since
    // walkSelected goes from the last row up, a/c is renamed while the path through a still holds.
    for (int i = 1; i <= m; ++i) addWorkRow(subs[i], QString(), QString());
    added = m;
    for (int i = 1; lowerLevels && i <= m; ++i) {
      added += searchFolders(subs[i], true);
      pumpNow();
    }
  } catch (const std::exception& e) {
    noteError(QString::fromUtf8(e.what()));
  }
  return added;
}

int FileBulk::doSelected(ListControl& list, int code, bool deleteSource,
                         const QString& destination) {
  // Both sets belong to a single run: targets of an earlier run must not force numbered names now,
  // and unclear names are read afresh from the folders.
  m_runTargets.clear();
  m_unclearNames.clear();
  return walkSelected(
      list, QStringLiteral("Please select files to process first."),
      [this](int n) { return row(n).oldPath; },
      [&, this](int n) { return performRow(code, row(n), deleteSource, destination); });
}

// A replacement character may truly be part of a name or stand for bytes that could not be
// decoded, and only the folder itself can tell. Names without one are answered without reading the
// disk; for the others the folder is read once and its result kept until the next run or work
// list.
bool FileBulk::nameIsUnclear(const QString& path) {
  const QString name = m_fp.GetFileName(path);
  if (name.isEmpty() || !name.contains(QChar::ReplacementCharacter)) return false;
  const QString folder = m_fp.getFilePathName(path);
  auto known = m_unclearNames.constFind(folder);
  if (known == m_unclearNames.constEnd()) {
    known =
        m_unclearNames.insert(folder, foundation::file_path_detail::namesNotRoundTripping(folder));
  }
  return known->contains(name);
}

// True means done: walkSelected counts the row and, unless the list keeps its rows, removes it.
// The test for unclear names stands before the switch so that it covers every code, and an unknown
// code changes nothing and leaves its row in place.
bool FileBulk::performRow(int code, const FileRow& r, bool deleteSource,
                          const QString& destination) {
  if (nameIsUnclear(r.oldPath)) {
    addNote(m_fp.GetFileName(r.oldPath) + QStringLiteral(": the name is not UTF-8; skipped."));
    return false;
  }
  switch (code) {
    case opDelete:
      return !store::isLibraryOpen(r.oldPath) && m_fp.delFile(r.oldPath, true);
    case opRename:
      return rename(r, false);
    case opRenamePath:
      return rename(r, true);
    case opHtmToTxt:
      return htmToTxt(r, deleteSource, destination);
    case opReplace:
      return rewrite(r, [this](const QString& text) { return m_replacements.replaceAll(text); });
    case opMoveToSubPath:
      return move(r, true);
    case opMoveToPath:
      return move(r, false);
    case opDelNullLines:
      return rewrite(r, withoutBlankLines);
    case opChmToHtm:
      return m_helpConverter && m_helpConverter(r.oldPath, destination.trimmed()) != 0;
    default:
      return false;
  }
}

// A rename keeps the item in its folder under an allowed name.
bool FileBulk::rename(const FileRow& r, bool isFolder) {
  const QString oldPath = m_fp.justPath(r.oldPath);
  const QString newPath = m_fp.justPath(r.newPath);
  if (!staysInFolder(oldPath, newPath)) return false;
  // Renaming a folder changes the path of everything inside it, so an open library anywhere below
  // is enough to refuse.
  if (isFolder) return !store::isLibraryOpenUnder(oldPath) && m_fp.renamePath(oldPath, newPath);
  return !store::isLibraryOpen(oldPath) && m_fp.renameFile(oldPath, newPath);
}

bool FileBulk::move(const FileRow& r, bool needsText) {
  if (needsText && r.text.isEmpty()) return false;
  if (!isAllowedName(m_fp.GetFileName(r.newPath))) return false;
  if (store::isLibraryOpen(r.oldPath)) return false;
  const QString folder = m_fp.getFilePathName(r.newPath);
  // The folder is created only after the checks above, so a row they refuse leaves no new folder
  // behind.
  if (!folder.isEmpty() && !m_fp.pathExist(folder) && !m_fp.createPath(folder)) return false;
  return m_fp.renameFile(r.oldPath, r.newPath);
}

// A target written earlier in the same run is never replaced: the page gets
// a numbered name beside it. The page is deleted only once its own text was
// read back from its target.
bool FileBulk::htmToTxt(const FileRow& r, bool deleteSource, const QString& destination) {
  const QString dest = destination.isEmpty() ? QString() : m_fp.justPath(destination);
  const QString folder = dest.isEmpty() ? m_fp.justPath(m_fp.getFilePathName(r.oldPath)) : dest;
  if (!m_fp.pathExist(folder) && !m_fp.createPath(folder)) return false;
  const QString text = m_fp.loadHtmToTxt(r.oldPath);
  if (text.isEmpty()) return false;
  QString target = folder + u'/' + m_fp.getFileTitleName(r.oldPath) + QStringLiteral(".txt");
  // When a.htm and a.html go to one folder, both ask for a.txt; the second page walked finds it in
  // m_runTargets and gets a numbered name. An empty name from getNewFileNameByNum ends the row as
  // not done.
  if (m_runTargets.contains(target)) target = m_fp.getNewFileNameByNum(target);
  if (target.isEmpty() || store::isLibraryOpen(target) || m_fp.saveTxtFile(target, text) == 0) {
    return false;
  }
  m_runTargets.insert(target);
  const auto written = foundation::readWholeFile(target);
  // The comparison is on bytes, with the CR LF expected after the saved text. A target that cannot
  // be read back or differs in any byte keeps the page from being deleted.
  const bool kept = written && *written == platform::text::encodeAnsi(text) + "\r\n";
  // A page that was its own target now holds its text: deleting it would
  // remove the result.
  if (deleteSource && kept && !isSameFile(target, r.oldPath) && !store::isLibraryOpen(r.oldPath)) {
    m_fp.delFile(r.oldPath, true);
  }
  // The conversion counts as done even where the page was kept.
  return true;
}

// The text is read by the one text-reading rule and written back in its own
// encoding, so only what `change` changed differs; a text in no known
// encoding and one `change` leaves as it is are not written.
bool FileBulk::rewrite(const FileRow& r, const std::function<QString(const QString&)>& change) {
  if (store::isLibraryOpen(r.oldPath)) return false;
  const auto bytes = foundation::readWholeFile(r.oldPath);
  if (!bytes) return false;
  const std::optional<platform::text::TextReading> read = platform::text::readKnownText(*bytes);
  if (!read) {
    addNote(platform::text::notKnownTextMessage(m_fp.GetFileName(r.oldPath)));
    return false;
  }
  const QString changed = change(read->text);
  // An empty result is never written, so no change can empty a file; such a row counts as not done
  // and stays in the list.
  if (changed.isEmpty() || changed == read->text) return false;
  const std::optional<QByteArray> written = platform::text::encodeLike(*read, changed);
  // Without an encoded result the file is left untouched and the row is not done.
  return written && foundation::writeFileAtomically(r.oldPath, *written);
}

}  // namespace bulk
