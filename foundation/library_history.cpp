/*
 * Keeps a list of file paths in one settings section through Modini's shared section name and the
 * shared `cini` object. Loading takes a single snapshot of the section and picks the numbered keys
 * out of it; saving drops entries whose file is gone and renumbers the rest. Both leave
 * Modini::iniSection set to the section they were given.
 */
#include "foundation/library_history.h"

#include <QHash>
#include <algorithm>
#include <vector>

#include "foundation/c_inifile.h"
#include "foundation/cls_file_path.h"
#include "foundation/mod_ini.h"
#include "foundation/spaces.h"
#include "platform/profile/profile.h"

namespace LibraryHistory {
namespace {

const QString kCountKey = QStringLiteral("DBNum");
const QString kNameKey = QStringLiteral("DBFIleName");

// The numbers from 1 to `count` that the section's name keys carry, each
// once, ascending.
std::vector<qint64> heldNumbers(const QHash<QString, QString>& values, qint64 count) {
  std::vector<qint64> numbers;
  for (auto key = values.keyBegin(); key != values.keyEnd(); ++key) {
    if (!key->startsWith(kNameKey, Qt::CaseInsensitive)) continue;
    bool isNumber = false;
    // With a count of 3, keys numbered 1, 3 and 7 give 1 and 3. "01" also parses as 1, which is
    // why duplicates are removed below; sorting is needed because a hash has no order.
    const qint64 n = key->mid(kNameKey.size()).toLongLong(&isNumber);
    if (isNumber && n >= 1 && n <= count) numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace

QStringList load(const QString& section) {
  Modini::iniSection = section;
  bool numeric = false;
  const qint64 count = foundation::trimSpaces(Modini::readIni(kCountKey)).toLongLong(&numeric);
  if (!numeric || count <= 0 || !cini) return {};
  // The section is read once, its keys' names case folded as reads compare
  // them.
  cini->setSection(section);
  QHash<QString, QString> held;
  for (const auto& [key, value] : cini->currentSectionEntries())
    held.insert(key.toCaseFolded(), value);
  QStringList values;
  for (qint64 n : heldNumbers(held, count)) {
    // The lookup uses the plain form of the number, so a section holding only "DBFIleName01" finds
    // no value for 1 and that entry is skipped.
    const QString value =
        foundation::trimSpaces(held.value((kNameKey + QString::number(n)).toCaseFolded()));
    if (!value.isEmpty()) values.append(value);
  }
  return values;
}

QStringList save(const QString& section, const QStringList& entries) {
  QStringList written;
  try {
    platform::profile::WriteBatch batch;
    clsFilePath files;
    for (const QString& entry : entries) {
      const QString name = foundation::trimSpaces(entry);
      if (!files.fileExist(name)) continue;
      Modini::iniSection = section;
      // Numbering by what was written leaves no gaps: if the second of three files is missing, the
      // first and third become 1 and 2 and the count is 2.
      Modini::writeIni(kNameKey + QString::number(written.size() + 1), name);
      written.append(name);
    }
    Modini::iniSection = section;
    Modini::writeIni(kCountKey, QString::number(written.size()));
    batch.commit();
  } catch (const std::exception&) {
    // what was written stays; the rest waits for the next save
  }
  return written;
}

}  // namespace LibraryHistory
