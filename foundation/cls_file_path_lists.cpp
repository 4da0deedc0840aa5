// Histories in combo boxes, list helpers and the file dialog.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

#include "foundation/ansi_text_file.h"
#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/replace_question.h"
#include "platform/text/encoding.h"
#include "platform/window_services/list_boxes.h"
#include "platform/window_services/prompter.h"

namespace {

// Keeps combo box histories in an ini section or a text file, edits combo and list boxes by exact
// text, and asks the user for a file name. The ini form holds a count, the current text and items
// numbered from 1, while the boxes count from 0; saving and loading share the key names below.
// Each ini method selects its section before it touches a key. The file dialog method carries the
// chosen name from one call to the next in the dialog object passed to it.
const QString kItemCount = QStringLiteral("itemCount");
const QString kCurrItem = QStringLiteral("currItem");
const QString kItem = QStringLiteral("item");

// Works on whichever section the caller selected last, and leaves `key` as the current key.
QString readKey(cInifile& cini, const QString& key) {
  cini.setKey(key);
  return cini.Value();
}

void writeKey(cInifile& cini, const QString& key, const QString& value) {
  cini.setKey(key);
  cini.setValue(value);
}

// The number of an "item<n>" key written as the history writes it (decimal,
// no leading zero), or 0 for any other key.
qint64 itemNumberOf(const QString& key) {
  if (!key.startsWith(kItem)) return 0;
  const QString digits = key.mid(kItem.size());
  if (digits.isEmpty() || digits.startsWith(QLatin1Char('0'))) return 0;
  bool ok = false;
  const qint64 n = digits.toLongLong(&ok);
  // Printing the number back rejects other spellings: "item+7" parses as 7 but prints as "7", so
  // it gives 0. "itemCount" passes the prefix test too, and fails here because "Count" is no
  // number.
  return ok && QString::number(n) == digits ? n : 0;
}

int indexOfExactly(const platform::ui::ComboBox& cmb, const QString& text) {
  for (int i = 0; i < cmb.listCount(); ++i) {
    if (cmb.list(i) == text) return i;
  }
  return -1;
}

// The default extension a filter gives the dialog: the three characters after
// its first ".", "mdb" when it has none, "" for no filter.
QString defaultExtensionOf(const QString& flter) {
  if (flter.isEmpty()) return QString();
  const qsizetype dot = flter.indexOf(QLatin1Char('.'));
  // "*.txt" gives "txt", and "*.html" gives "htm".
  return dot < 0 ? QStringLiteral("mdb") : flter.mid(dot + 1, 3);
}

}  // namespace

qint32 clsFilePath::comboLoadFromIni(platform::ui::ComboBox& cmb, cInifile& cini,
                                     const QString& secname) const {
  cini.setSection(secname);
  cmb.clear();
  const qint32 count = cInifile::CLngDefault(readKey(cini, kItemCount), 0);
  // The box is already cleared here, and the saved current text is not read.
  if (count == 0) return 0;
  // The keys the section holds decide what is read, so a damaged count
  // costs nothing, and the section is read once for all its items.
  std::map<qint64, QString> items;
  for (auto& [key, value] : cini.currentSectionEntries()) {
    const qint64 n = itemNumberOf(key);
    // The map puts item10 after item9 whatever order the section has. With a count of 3, a
    // leftover item4 is ignored.
    if (n >= 1 && n <= count) items.emplace(n, std::move(value));
  }
  for (const auto& [n, value] : items) {
    // Skipped empty values close the gap: if item2 is empty, item3 lands at index 1.
    if (!value.isEmpty()) cmb.addItem(value);
  }
  const QString current = readKey(cini, kCurrItem);
  if (!current.isEmpty()) cmb.setText(current);
  return 0;
}

qint32 clsFilePath::comboSaveToIni(platform::ui::ComboBox& cmb, cInifile& cini,
                                   const QString& secname) const {
  cini.setSection(secname);
  writeKey(cini, kItemCount, QString::number(cmb.listCount()));
  writeKey(cini, kCurrItem, cmb.text());
  // Keys from a longer earlier history are not removed here; the new count makes loading pass over
  // them.
  for (int i = 0; i < cmb.listCount(); ++i)
    writeKey(cini, kItem + QString::number(i + 1), cmb.list(i));
  return 0;
}

qint32 clsFilePath::comboAddItem(platform::ui::ComboBox& cmb, const QString& ss, qint16 maxNum,
                                 qint32 id) const {
  // Taken before the box changes, because the slot to overwrite is worked out from it.
  const int selected = cmb.listIndex();
  const int count = cmb.listCount();
  int k = indexOfExactly(cmb, ss);
  // Text already listed keeps its place, and `id` is not stored for it.
  if (k >= 0) {
    cmb.setTag(QString::number(k));
    cmb.setText(ss);
    return k;
  }
  // A `maxNum` of zero or less means no limit.
  if (count < maxNum || maxNum <= 0) {
    cmb.addItem(ss);
    k = cmb.listCount() - 1;
  } else {
    // A full box overwrites the slot after the selected one. With `maxNum` 5, selection 1 replaces
    // slot 2, selection 4 wraps to 0, and -1 also gives 0.
    k = selected + 1;
    if (k >= maxNum) k = 0;
    cmb.setList(k, ss);
  }
  cmb.setTag(QString::number(k));
  cmb.setItemData(k, id);
  cmb.setText(ss);
  return k;
}

// Searches from the end, so the last of several equal items goes. A result of 0 means either that
// item 0 was removed or that nothing matched.
qint32 clsFilePath::comboRemoveItem(platform::ui::ComboBox& cmb, const QString& ss) const {
  for (int i = cmb.listCount() - 1; i >= 0; --i) {
    if (cmb.list(i) == ss) {
      cmb.removeItem(i);
      return i;
    }
  }
  return 0;
}

qint32 clsFilePath::getItemDatafromCombo(platform::ui::ComboBox& cmb, const QString& bt) const {
  const int k = indexOfExactly(cmb, bt);
  return k < 0 ? 0 : cmb.itemData(k);
}

qint32 clsFilePath::listboxAddItem(platform::ui::ListBox& List1, const QString& ss) const {
  for (int i = 0; i < List1.listCount(); ++i) {
    if (List1.list(i) == ss) return i;
  }
  List1.addItem(ss);
  return List1.listCount() - 1;
}

qint32 clsFilePath::comboSaveToFile(platform::ui::ComboBox& cmb, const QString& fname) const {
  // An empty history is kept as no file at all.
  if (cmb.listCount() == 0) {
    delFile(fname, true);
    return 0;
  }
  QString lines;
  for (int i = 0; i < cmb.listCount(); ++i) lines += cmb.list(i) + QStringLiteral("\r\n");
  onDisk(u"comboSaveToFile", fname,
         [&] { return foundation::writeFileAtomically(fname, platform::text::encodeAnsi(lines)); });
  return 0;
}

// Adds to what the box already holds; unlike the ini loader, it does not clear it first.
qint32 clsFilePath::comboLoadFromFile(platform::ui::ComboBox& cmb, const QString& fname) const {
  QFile file(fname);
  // Opening for appending creates a missing file and never truncates one.
  if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::Append)) return 0;
  const auto bytes = foundation::readWholeFile(fname);
  if (!bytes) return 0;
  for (const QString& line : foundation::ansiLines(*bytes)) cmb.addItem(line);
  return 0;
}

QString clsFilePath::getAfile(CommonDialog& cmg, const QString& Title, bool openit,
                              const QString& initpath, const QString& flter) const {
  try {
    const QString ext = defaultExtensionOf(flter);
    QString folder;
    if (!initpath.isEmpty()) {
      if (fileExist(initpath)) {
        // For "/a/b/c.txt" the folder becomes "/a/b" and the proposed name "c", without its
        // extension.
        folder = justPath(getFilePathName(initpath));
        cmg.FileName = getFileTitleName(initpath);
      } else {
        folder = initpath;
      }
    }
    // The dialog starts in the folder with the name it holds from its last
    // use.
    const QString name = GetFileName(cmg.FileName);
    QString start = folder;
    if (!name.isEmpty()) start = folder.isEmpty() ? name : QDir(folder).filePath(name);
    auto& p = platform::ui::prompter();
    QString answer =
        (openit ? p.openFile(Title, flter, start) : p.saveFile(Title, flter, start)).trimmed();
    if (answer.isEmpty()) return QString();
    const bool bare = !ext.isEmpty() && !GetFileName(answer).contains(QLatin1Char('.'));
    // With "txt", saving "notes" gives "notes.txt"; opening does so only when "notes" is missing
    // and "notes.txt" exists.
    if (bare && (!openit || (!fileExist(answer) && fileExist(answer + QLatin1Char('.') + ext))))
      answer += QLatin1Char('.') + ext;
    if (openit && !fileExist(answer)) return QString();
    // Asked on the name that will be written, extension added.
    if (!openit && !foundation::OwnReplaceQuestion::active() && QFileInfo::exists(answer) &&
        !foundation::askToReplace(answer, Title))
      return QString();
    // A cancelled dialog, a missing file to open or a refused replacement returns before this, so
    // the answer is remembered only once accepted.
    cmg.FileName = answer;
    return answer;
  } catch (const std::exception&) {
    // The caller sees the same empty string as for a cancelled dialog.
    return QString();
  }
}
