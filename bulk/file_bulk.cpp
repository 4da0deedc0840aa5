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
#include "platform/ui/list_control.h"
#include "platform/ui/twips.h"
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

// A text file as the rewriting codes read it: the encoding found, so that
// the new text goes back the way the old one came.
struct ReadText {
  QString text;
  QByteArray original;
  bool utf16 = false;
};

// The file's text with UTF-16 and UTF-8 detection, bytes that are not UTF-8
// read as GB18030; nothing for a missing file or one holding NUL bytes
// without a UTF-16 mark, which is no text.
std::optional<ReadText> readText(const clsFilePath& fp, const QString& path) {
  const auto bytes = foundation::detail::readWholeFile(path);
  if (!bytes) return std::nullopt;
  ReadText read;
  read.original = *bytes;
  if (fp.binIsUnicode(read.original)) {
    QByteArray converted = read.original;
    const int n = fp.unicode2ANSI(converted);
    read.text = platform::text::decodeAnsi(QByteArrayView(converted).first(qMax(n, 0)));
    read.utf16 = true;
    return read;
  }
  if (read.original.contains('\0')) return std::nullopt;
  read.text = platform::text::decodeAnsi(read.original);
  return read;
}

// Replaces the file by `text` and a final CR LF: UTF-16 files as UTF-8, the
// others in the encoding they were read in (GB18030 staying GB18030).
bool writeTextLike(const QString& path, const ReadText& read, const QString& text) {
  const QString content = text + QStringLiteral("\r\n");
  const QByteArray bytes = read.utf16 ? platform::text::encodeAnsi(content)
                                      : platform::text::encodeAnsiLike(read.original, content);
  return foundation::detail::writeFileAtomically(path, bytes);
}

// The text without its blank lines, each kept line ended by CR LF; lines end
// at CR LF or a lone CR, as a line reader sees them.
QString withoutBlankLines(const QString& text) {
  QString kept;
  for (const QString& line : foundation::detail::ansiLines(platform::text::encodeAnsi(text))) {
    if (!foundation::isBlankRow(line)) kept += line + QStringLiteral("\r\n");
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
  const qsizetype nameAt = newPath.lastIndexOf(u'/') + 1;
  return isAllowedName(QStringView(newPath).sliced(nameAt)) &&
         QStringView(newPath).first(nameAt) == oldFolder;
}

// True when both paths name one file (also through links to its folder).
bool isSameFile(const QString& a, const QString& b) {
  if (a == b) return true;
  const QString canonical = QFileInfo(a).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

// Code 8 converts through chmlib, letting messages run while it works.
FileBulk::FileBulk()
    : m_shorten(shortenWithAppFont),
      m_helpConverter([this](const QString& file, const QString& destination) {
        return bulk::opChmToHtm(file, destination,
                                [this](int) {
                                  pumpNow();
                                  return false;
                                })
                   ? 1
                   : 0;
      }) {}

void FileBulk::clearWorkList() {
  m_rows.clear();
  beginWorkList(false);
}

void FileBulk::addWorkRow(const QString& oldPath, const QString& newPath, const QString& text) {
  m_rows.push_back({oldPath, newPath, text});
}

void FileBulk::setupColumns(ListControl& list, Layout layout) {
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
  platform::ui::ListItem& item = list.add(list.count() + 1, QString(), texts.first());
  for (int i = 1; i < texts.size(); ++i) item.setSubItem(i, texts[i]);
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
  setSearchFilled();
  const int found =
      filesWanted ? searchFiles(folder, filter, lowerLevels) : searchFolders(folder, lowerLevels);
  setupColumns(list, Layout::Plain);
  fillList(list, Layout::Plain);
  showStatus(QString::number(found) + QStringLiteral(" files searched."));
  return found;
}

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
    addWorkRow(names[i], QString(), QString());
    pumpNow();
  }
  int added = n;
  if (!lowerLevels) return added;
  QStringList subs;
  const int m = m_fp.getAllPathInPath(folder, subs, true);
  for (int i = 1; i <= m; ++i) {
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
  return walkSelected(
      list, QStringLiteral("Please select files to process first."),
      [this](int n) { return row(n).oldPath; },
      [&, this](int n) { return performRow(code, row(n), deleteSource, destination); });
}

bool FileBulk::performRow(int code, const FileRow& r, bool deleteSource,
                          const QString& destination) {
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
      return rewrite(r,
                     [this](const QString& text) { return m_replacements.replaceStrings(text); });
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
  if (isFolder) return !store::isLibraryOpenUnder(oldPath) && m_fp.renamePath(oldPath, newPath);
  return !store::isLibraryOpen(oldPath) && m_fp.renameFile(oldPath, newPath);
}

bool FileBulk::move(const FileRow& r, bool needsText) {
  if (needsText && r.text.isEmpty()) return false;
  if (!isAllowedName(m_fp.GetFileName(r.newPath))) return false;
  if (store::isLibraryOpen(r.oldPath)) return false;
  const QString folder = m_fp.getFilePathName(r.newPath);
  if (!folder.isEmpty() && !m_fp.pathExist(folder) && !m_fp.createPath(folder)) return false;
  return m_fp.renameFile(r.oldPath, r.newPath);
}

bool FileBulk::htmToTxt(const FileRow& r, bool deleteSource, const QString& destination) {
  const QString dest = destination.isEmpty() ? QString() : m_fp.justPath(destination);
  const QString folder = dest.isEmpty() ? m_fp.justPath(m_fp.getFilePathName(r.oldPath)) : dest;
  if (!m_fp.pathExist(folder) && !m_fp.createPath(folder)) return false;
  const QString text = m_fp.loadHtmToTxt(r.oldPath);
  if (text.isEmpty()) return false;
  const QString target = folder + u'/' + m_fp.getFileTitleName(r.oldPath) + QStringLiteral(".txt");
  if (store::isLibraryOpen(target) || m_fp.saveTxtFile(target, text) == 0) return false;
  // A page that was its own target now holds its text: deleting it would
  // remove the result.
  if (deleteSource && !isSameFile(target, r.oldPath) && !store::isLibraryOpen(r.oldPath)) {
    m_fp.delFile(r.oldPath, true);
  }
  return true;
}

bool FileBulk::rewrite(const FileRow& r, const std::function<QString(const QString&)>& change) {
  if (store::isLibraryOpen(r.oldPath)) return false;
  const std::optional<ReadText> read = readText(m_fp, r.oldPath);
  if (!read || read->text.isEmpty()) return false;
  const QString changed = change(read->text);
  if (changed.isEmpty()) return false;
  return writeTextLike(r.oldPath, *read, changed);
}

}  // namespace bulk
