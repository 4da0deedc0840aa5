#include "bulk/modtxtreplace.h"

#include <QIODevice>

#include "bulk/bulk_frame.h"
#include "bulk/renaming.h"
#include "bulk/work_rows.h"
#include "foundation/ansi_text_file.h"
#include "foundation/c_text_replace.h"
#include "foundation/cls_file_path.h"
#include "platform/text/encoding.h"
#include "platform/text/text_reading.h"
#include "platform/window_services/list_control.h"
#include "platform/window_services/prompter.h"
#include "store/open_libraries.h"

namespace Modtxtreplace {

using platform::ui::ListControl;
using platform::ui::ListItem;

namespace {

constexpr char kLineEnds[] = "\r\n\r\n";

QString notCombinedMessage(const QString& name) {
  return name + QStringLiteral(": not a text in a known encoding; not combined.");
}

bool isWebPageExtension(const QString& extension) {
  return extension == u"html" || extension == u"htm" || extension == u"shtml";
}

ExtractMode lineMode(int n, bool joined) {
  ExtractMode mode;
  mode.n = n;
  mode.joined = joined;
  return mode;
}

// The number of decimal digits of `n` (1 for 0).
int digitsOf(int n) {
  return static_cast<int>(QString::number(n).size());
}

}  // namespace

QByteArray tagLine(int number, const QString& title) {
  return platform::text::encodeAnsi(QStringLiteral("~~~\u300A  ") + QString::number(number) +
                                    QStringLiteral("  \u300B") + title) +
         kLineEnds;
}

std::optional<QByteArray> contentOfFile(const clsFilePath& fp, const QString& path) {
  if (isWebPageExtension(fp.getFileExtName(path))) {
    return platform::text::encodeAnsi(fp.loadHtmToTxt(path));
  }
  const std::optional<QByteArray> bytes = foundation::readWholeFile(path);
  if (!bytes) return QByteArray();
  const std::optional<platform::text::TextReading> read = platform::text::readKnownText(*bytes);
  if (!read) return std::nullopt;
  if (read->encoding == platform::text::TextEncoding::Utf8 && !read->marked) return *bytes;
  return read->text.toUtf8();
}

bool forEachPiece(const clsFilePath& fp, const std::vector<NumberedFile>& files, bool tagged,
                  const std::function<bool(const QByteArray& piece)>& take, QStringList* leftOut) {
  const QByteArray lineEnds = QByteArray::fromRawData(kLineEnds, sizeof kLineEnds - 1);
  for (const NumberedFile& f : files) {
    const std::optional<QByteArray> content = contentOfFile(fp, f.path);
    if (!content) {
      if (leftOut != nullptr) *leftOut << notCombinedMessage(fp.GetFileName(f.path));
      continue;
    }
    if (tagged && !take(tagLine(f.number, fp.getFileTitleName(f.path)))) return false;
    if (!take(*content) || !take(lineEnds)) return false;
  }
  return true;
}

QString combineFiles(const clsFilePath& fp, const std::vector<NumberedFile>& files, bool tagged) {
  QByteArray bytes;
  forEachPiece(fp, files, tagged, [&](const QByteArray& piece) {
    bytes += piece;
    return true;
  });
  return QString::fromUtf8(bytes);
}

namespace {

// The combined file is written in chunks of this size: its parts, a few
// kilobytes each, cost the kernel more written one by one than the copy into
// a chunk costs.
constexpr qsizetype kWriteChunk = qsizetype{1} << 20;

// Gathers the pieces of a file into writes of `kWriteChunk` bytes.
class ChunkedWriter {
 public:
  explicit ChunkedWriter(QIODevice& out) : m_out(out) { m_chunk.reserve(kWriteChunk); }

  // False when a write failed.
  bool add(QByteArrayView piece) {
    if (m_chunk.size() + piece.size() > kWriteChunk && !flush()) return false;
    if (piece.size() >= kWriteChunk) return write(piece);
    m_chunk.append(piece);
    return true;
  }

  // Writes what is gathered; false when that failed.
  bool flush() {
    const bool written = write(m_chunk);
    m_chunk.resize(0);
    return written;
  }

 private:
  bool write(QByteArrayView bytes) {
    return m_out.write(bytes.data(), bytes.size()) == bytes.size();
  }

  QIODevice& m_out;
  QByteArray m_chunk;
};

// The combined file's pieces followed by its last line end.
bool writeCombined(QIODevice& out, const std::function<bool(ChunkedWriter&)>& pieces) {
  ChunkedWriter writer(out);
  return pieces(writer) && writer.add("\r\n") && writer.flush();
}

// Writes the combined file that is not there yet while its parts are read,
// so no part is kept once written; nothing when the name is taken.
std::optional<bool> writeNewCombined(const clsFilePath& fp, const QString& file,
                                     const std::vector<NumberedFile>& files, bool tagged,
                                     QStringList& leftOut) {
  if (fp.fileExist(file)) return std::nullopt;
  return foundation::writeNewFile(file, [&](QIODevice& out) {
    return writeCombined(out, [&](ChunkedWriter& writer) {
      return forEachPiece(
          fp, files, tagged, [&](const QByteArray& piece) { return writer.add(piece); }, &leftOut);
    });
  });
}

// The status of a done combine: the files left out follow it.
QString combinedText(const QString& file, const QStringList& leftOut) {
  QString text = QStringLiteral("Selected files combined to <") + file + QStringLiteral(">\u3002");
  for (const QString& note : leftOut) text += u' ' + note;
  return text;
}

}  // namespace

QString combineFilesTo(const clsFilePath& fp, const QString& file,
                       const std::vector<NumberedFile>& files, bool tagged) {
  if (file.isEmpty()) return QStringLiteral("Please select a new file first.");
  if (files.empty()) return QStringLiteral("No available files to combine.");
  const QString failure = QStringLiteral("Combining failure.");
  QStringList leftOut;
  if (const std::optional<bool> written = writeNewCombined(fp, file, files, tagged, leftOut)) {
    return *written ? combinedText(file, leftOut) : failure;
  }
  // A file that exists: every part is read before it is touched.
  std::vector<QByteArray> pieces;
  forEachPiece(
      fp, files, tagged,
      [&](const QByteArray& piece) {
        pieces.push_back(piece);
        return true;
      },
      &leftOut);
  if (fp.fileExist(file) && platform::ui::prompter().msgBox(
                                QStringLiteral("File exist,overwrited?"), platform::ui::vbYesNo,
                                QStringLiteral("Note")) != platform::ui::vbYes) {
    return QString();
  }
  // Yes takes the existing file away, a read-only one too: the new file is
  // renamed over it in one step, so a failed write leaves it as it was; a
  // library this program holds open is never replaced.
  const auto write = [&](QIODevice& out) {
    return writeCombined(out, [&](ChunkedWriter& writer) {
      return std::all_of(pieces.begin(), pieces.end(),
                         [&](const QByteArray& piece) { return writer.add(piece); });
    });
  };
  if (store::isLibraryOpen(file) || !foundation::replaceFile(file, write)) {
    return failure;
  }
  return combinedText(file, leftOut);
}

std::optional<ExtractMode> chosenMode(const QString& entry, bool library) {
  const QString lines = library ? QStringLiteral("lines") : QStringLiteral("Lines");
  for (int n = 1; n <= 3; ++n) {
    if (entry == QStringLiteral("Line ") + QString::number(n)) return lineMode(n, false);
  }
  for (int n = 2; n <= 3; ++n) {
    if (entry == QStringLiteral("First %1 ").arg(n) + lines) return lineMode(n, true);
  }
  const bool before = entry == u"Before Tag String";
  if (!before && entry != u"After Tag String") return std::nullopt;
  const QString tag =
      library ? platform::ui::prompter().inputBox(QStringLiteral("Please Enter Tag String:"),
                                                  QStringLiteral("Tag String"), QString())
              : platform::ui::prompter().inputBox(QStringLiteral("Please Enter Tag String."),
                                                  QStringLiteral("Tag Mark"), QString());
  if (tag.isEmpty()) return std::nullopt;
  ExtractMode mode;
  mode.byTag = true;
  mode.after = !before;
  mode.tag = tag;
  return mode;
}

QString cutToMaxLen(const QString& proposal, int maxLen) {
  if (maxLen <= 0 || maxLen >= proposal.size()) return proposal;
  qsizetype keep = maxLen;
  if (proposal.at(keep - 1).isHighSurrogate() && proposal.at(keep).isLowSurrogate()) --keep;
  return proposal.left(keep);
}

void setProposals(ListControl& list, const TextOfTag& textOf,
                  const std::function<QString(const cTextReplace&)>& take, int maxLen) {
  if (maxLen < 0) return;
  cTextReplace rows;
  const int count = list.count();
  for (int position = 1; position <= count; ++position) {
    ListItem* item = list.item(position);
    if (item == nullptr) continue;
    rows.setBuff(textOf(item->tag()));
    item->setText(cutToMaxLen(take(rows), maxLen));
  }
}

void proposalsByLine(ListControl& list, const TextOfTag& textOf, int n, bool joined, int maxLen) {
  setProposals(
      list, textOf, [=](const cTextReplace& rows) { return rows.getline(n, joined); }, maxLen);
}

void proposalsByTag(ListControl& list, const TextOfTag& textOf, const QString& tag, bool after,
                    int maxLen) {
  setProposals(
      list, textOf,
      [&](const cTextReplace& rows) { return after ? rows.afterStr(tag) : rows.beforeStr(tag); },
      maxLen);
}

namespace {

TextOfTag fileText() {
  return [fp = clsFilePath()](const QString& path) { return fp.loadTxtFileWithConv(path); };
}

}  // namespace

void setNamesByLine(ListControl& list, int n, bool joined, int maxLen) {
  proposalsByLine(list, fileText(), n, joined, maxLen);
}

void setNamesByTag(ListControl& list, const QString& tag, bool after, int maxLen) {
  proposalsByTag(list, fileText(), tag, after, maxLen);
}

void replaceInProposals(ListControl& list, const QString& find, const QString& replacement) {
  if (find.isEmpty()) return;
  for (int position = 1; position <= list.count(); ++position) {
    ListItem* item = list.item(position);
    if (item != nullptr) item->setText(bulk::replaceEvery(item->text(), find, replacement));
  }
}

QString editIndex(ListControl& list, int button) {
  const QString before = QStringLiteral("qsx");
  const QString after = QStringLiteral("hsx");
  const QString state = list.tag();
  const bool indexed = state == before || state == after;
  if (button != 2 && indexed) return QStringLiteral("Index existed.");
  if (button == 2 && state.isEmpty()) return QStringLiteral("No index now.");
  if (button != 2) list.setTag(button == 0 ? before : after);
  const int count = list.count();
  const int width = digitsOf(count);
  for (int position = 1; position <= count; ++position) {
    ListItem* item = list.item(position);
    if (item == nullptr) continue;
    const QString text = item->text();
    const QString index = QString::number(position).rightJustified(width, u'0');
    if (button == 0) {
      item->setText(index + u'_' + text);
    } else if (button == 1) {
      item->setText(text + u'_' + index);
    } else if (state == after) {
      // A text too short to hold an index ends the removal there; the
      // state stays, the items after it keep theirs.
      if (text.size() < width + 1) return QString();
      item->setText(text.chopped(width + 1));
    } else if (state == before) {
      item->setText(text.mid(width + 1));
    }
  }
  if (button == 2) list.setTag(QString());
  return QString();
}

int applySelected(bulk::BulkFrame& frame, ListControl& list,
                  const std::function<bool(ListItem&)>& apply) {
  return frame.runBusy([&] {
    int done = 0;
    for (int position = 1; position <= list.count(); ++position) {
      ListItem* item = list.item(position);
      if (item == nullptr || !item->isSelected()) continue;
      // The status line takes each item's text; it is painted at the run's
      // turns.
      frame.showStatus(bulk::processingText(item->subItem(1)));
      if (apply(*item)) ++done;
      frame.pumpNow();
      if (frame.stopRequested()) break;
    }
    return done;
  });
}

bool renameToProposal(const clsFilePath& fp, const ListItem& item) {
  const QString oldPath = item.tag();
  // The proposal is one name component: a path separator, "..", a line
  // break or a character no file name may hold leaves the file as it is.
  if (!bulk::isAllowedName(item.text())) return false;
  const QString newPath = bulk::newFilePath(fp, oldPath, item.text());
  if (newPath == oldPath || store::isLibraryOpen(oldPath)) return false;
  return fp.renameFile(oldPath, newPath);
}

}  // namespace Modtxtreplace
